#pragma once
// The scene reader's fuzz entry point, shared by the libFuzzer target (SceneReaderFuzz.cpp, built
// with scripts/fuzz-scenes) and the GoogleTest that replays the seed corpus under `make test`.

#include <cstddef>
#include <cstdint>

namespace Engine
{

class ComponentRegistry;

// Reads the bytes as a scene file, with a registry of fuzz-only component types (every field kind,
// event bindings run from their lifecycle callbacks), loads it into a fresh world, instances it as
// a template too, runs a few frames and quits. Answers 0, as libFuzzer wants; a fault is a crash
// or a sanitizer report.
// Before that it reads the bytes both ways SceneReader::Read can go, as a scene and as a template,
// and aborts when they differ (SceneReaderComparison.h).
int ReadSceneForFuzz(const std::uint8_t* data, std::size_t size);

// The fuzz-only component types it reads with.
const ComponentRegistry& SceneFuzzComponents();

} // namespace Engine
