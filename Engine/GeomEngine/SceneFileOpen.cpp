#include "Engine/GeomEngine/SceneFileOpen.h"

#include "Engine/GeomEngine/MalformedRecord.h"
#include "Engine/GeomEngine/RecordDecoder.h"
#include "storage/WriteLog.h"

namespace {

// Why the first record of the file that does not decode to its exact layout
// fails; empty when every record fits.  Every payload is read once here, and
// the file keeps it for the load that follows.
std::string FirstDamage(SceneFile& file) {
    for (const SceneFile::Entry& entry : file.Entries()) {
        try {
            CheckRecordLayout(file.LoadRecord(entry.name, entry.type), entry.type);
        } catch (const MalformedRecord& problem) {
            return "record \"" + entry.name + "\" (" + entry.type + "): " + problem.what();
        }
    }
    return std::string();
}

} // namespace

std::unique_ptr<SceneFile> OpenSceneFile(const std::string& fileName, int resourceId, ILog& log) {
    auto file = std::make_unique<SceneFile>();
    if (file->OpenFile(fileName)) {
        const std::string damage = FirstDamage(*file);
        if (damage.empty()) {
            return file;
        }
        WriteLog(log, "Error: Scene file %s is damaged (%s); the embedded scene is used\n",
                 fileName.c_str(), damage.c_str());
    } else if (!file->LastError().empty()) {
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
