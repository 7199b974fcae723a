#pragma once
// Reads a stored save record member by member. The record is the player's, not an author's file, so
// one member that cannot be read must not cost every other: it keeps its default and is reported.

#include "game/progression/PlayerSaveData.h"

#include <string>
#include <string_view>
#include <vector>

class PlayerSaveDataReader
{
public:
    // Fills `record` (which starts from its defaults) from `text` like the strict reader does, except
    // that a member of the wrong type or out of range keeps its default; nested records are read the
    // same way member by member, and so is each element of a list of records (an element that is not
    // an object is left out). Answers one "field 'x': problem" line per member left at its default.
    // Throws Engine::Json::JsonError when the text is not JSON or not an object.
    static std::vector<std::string> Read(std::string_view text, PlayerSaveData& record);
};
