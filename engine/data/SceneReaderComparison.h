#pragma once
// Reads a scene or template text both ways SceneReader::Read can go (straight from the text, and
// parsed whole and walked as a document) and names the first difference between them: objects,
// components, the fields each component was given and the problems. For the tests and the fuzzer
// that hold the straight reader to the document walk.

#include "engine/data/SceneReader.h"

#include <string>
#include <string_view>

namespace Engine
{

struct SceneReadComparison
{
    bool takenByText = false; // the straight reader took the text (else Read walked the document)
    bool read = false;        // the file read without problems
    std::string difference;   // empty when both ways agree
};

class SceneReaderComparison
{
public:
    static SceneReadComparison Compare(std::string_view text, const std::string& file,
                                       SceneReadOptions options);
};

} // namespace Engine
