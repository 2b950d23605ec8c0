#pragma once
// Renders the pictures of the README: the settings page, the key list open
// with "left" typed, the key-capture window, and a toast. The pictures are
// played as a player plays them, input lines through the runner.

#include <filesystem>
#include <string>
#include <vector>

#include "ScriptRunner.h"

namespace host {

// Writes the PNG files into folder; returns their paths, or an empty list
// with the reason in error.
std::vector<std::filesystem::path> RenderPictures(ScriptRunner& runner, const std::filesystem::path& folder,
                                                  std::string* error);

}  // namespace host
