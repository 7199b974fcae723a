/*
 * Asks the predicate and turns anything it throws, including std::bad_function_call from an empty
 * function, into a logged yes.
 */
#include "game/core/LoadingScreenRequest.h"

#include "engine/core/Log.h"

bool LoadingScreenRequest::RequestCompleted() const
{
    try
    {
        return isCompleteFunction();
    }
    catch (...)
    {
        Engine::Log::Exception(std::current_exception(),
                               "LoadingScreenRequest predicate (counted as completed)");
        return true;
    }
}
