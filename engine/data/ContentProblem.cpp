/*
 * Formats content problems as lines of text and collects them in a list up to a limit.
 */
#include "engine/data/ContentProblem.h"

#include <fmt/format.h>

namespace Engine
{

std::string ContentProblem::Text() const
{
    std::string text = file.empty() ? std::string("<text>") : file;
    // Object and component go in as given, with any quotes they bring; the field is quoted here.
    if (!object.empty()) text += ", object " + object;
    if (!component.empty()) text += ", component " + component;
    if (!field.empty()) text += ", field '" + field + "'";
    text += ": ";
    text += message;
    return text;
}

void ContentProblems::Add(ContentProblem problem)
{
    if (full())
    {
        // Past the limit a problem is only counted, and Text reports how many.
        ++dropped_;
        return;
    }
    list_.push_back(std::move(problem));
}

std::string ContentProblems::Text() const
{
    std::string text;
    for (const ContentProblem& p : list_)
    {
        // Put between problems, so there is no newline at the end.
        if (!text.empty()) text += '\n';
        text += p.Text();
    }
    if (dropped_ > 0) text += fmt::format("\n({} more problems not listed)", dropped_);
    return text;
}

} // namespace Engine
