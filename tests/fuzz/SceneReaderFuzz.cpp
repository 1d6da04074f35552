// libFuzzer target: any bytes as a scene file, read the way the scene loader
// and the inspector read them.  Nothing may read out of bounds, crash, hang or
// leak, whatever the input.
#include "Engine/GeomEngine/MalformedRecord.h"
#include "Engine/GeomEngine/MemorySceneSource.h"
#include "Engine/GeomEngine/RecordDecoder.h"
#include "Engine/GeomEngine/SceneLinks.h"

#include <cstddef>
#include <cstdint>

namespace {

class DiscardLog : public ILog {
public:
    HRESULT Open(const std::string&) override { return S_OK; }
    HRESULT Write(const std::string&) override { return S_OK; }
    std::string GetFileName() const override { return {}; }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SceneFile file;
    if (!file.Open(std::make_unique<MemorySceneSource>(std::span<const BYTE>(data, size)))) {
        return 0;
    }
    DiscardLog log;
    const SceneLinks links = ResolveSceneLinks(ReadSceneObjects(file, log), log);
    (void)links;
    for (const SceneFile::Entry& entry : file.Entries()) {
        if (entry.type == RecordType::Material) {
            (void)ReadMaterialRecord(file, entry.name, log);
        } else if (entry.type == RecordType::Image) {
            (void)ReadImageRecord(file, entry.name, log);
        }
        try {
            CheckRecordLayout(file.LoadRecord(entry.name, entry.type), entry.type);
        } catch (const MalformedRecord&) {
        }
    }
    return 0;
}
