// Opening a scene file: a file of that name in the working directory takes
// precedence over the scene embedded in the program.
#pragma once

#include "Engine/GeomEngine/SceneFile.h"
#include "storage/ILog.h"

#include <memory>
#include <string>

// The two scenes of the show.
inline constexpr const char* kMainSceneFileName = "velmora1.sss";
inline constexpr int kMainSceneResourceId = 101;
inline constexpr const char* kBackgroundSceneFileName = "velmora2.sss";
inline constexpr int kBackgroundSceneResourceId = 102;

// Opens the file; when that fails, the resource "SSSFILE" with that id.  Null
// when neither opens.  A file whose table of contents or any record cannot be
// read is damaged: one log line, and the resource takes over.  A resource
// whose table of contents cannot be read is logged; a missing file or resource
// is not.
std::unique_ptr<SceneFile> OpenSceneFile(const std::string& fileName, int resourceId, ILog& log);
