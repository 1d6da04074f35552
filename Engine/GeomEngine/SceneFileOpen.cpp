#include "Engine/GeomEngine/SceneFileOpen.h"

#include "storage/WriteLog.h"

std::unique_ptr<SceneFile> OpenSceneFile(const std::string& fileName, int resourceId, ILog& log) {
    auto file = std::make_unique<SceneFile>();
    if (file->OpenFile(fileName)) {
        return file;
    }
    if (!file->LastError().empty()) {
        WriteLog(log, "Error: Scene file %s unreadable: %s\n", fileName.c_str(),
                 file->LastError().c_str());
    }
    if (file->OpenResource(resourceId)) {
        return file;
    }
    if (!file->LastError().empty()) {
        WriteLog(log, "Error: Scene resource %d unreadable: %s\n", resourceId,
                 file->LastError().c_str());
    }
    return nullptr;
}
