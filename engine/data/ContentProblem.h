#pragma once
// One problem found in authored data (a scene, template or asset file), with where it is: the file,
// the object, the component and the field. Loaders collect them; the content checker prints them.

#include <cstddef>
#include <string>
#include <vector>

namespace Engine
{

struct ContentProblem
{
    std::string file;
    std::string object;    // "'Logo' (id 3)"; empty for file-level problems
    std::string component; // "Gameplay.ChoicePuzzle (id 4)" or "Gameplay.ChoicePuzzle [1]"
    std::string field;     // "options[1].sprite"
    std::string message;

    // "Scenes/SC_A.scene: object 'Logo' (id 3), component Engine.Image [0], field 'sprite': ..."
    std::string Text() const;
};

// A bounded list: a broken (or fuzzed) file reports its first problems, not millions.
class ContentProblems
{
public:
    static constexpr std::size_t kLimit = 100;

    void Add(ContentProblem problem);
    bool empty() const { return list_.empty(); }
    std::size_t size() const { return list_.size(); }
    bool full() const { return list_.size() >= kLimit; }
    // Every problem added, listed or left out: what a reader compares before and after to learn
    // whether the file had problems, however full the list was.
    std::size_t total() const { return list_.size() + dropped_; }
    const std::vector<ContentProblem>& list() const { return list_; }
    // Every problem's text, one a line (with a note when some were left out).
    std::string Text() const;

private:
    std::vector<ContentProblem> list_;
    std::size_t dropped_ = 0;
};

} // namespace Engine
