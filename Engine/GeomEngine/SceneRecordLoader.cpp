/*
 * Decodes the object, environment, material and image records of an open SceneFile into plain
 * records, logging and skipping any that are malformed. ReadSceneObjects walks the table of
 * contents once. It charges each object record's payload size against a budget of twice the file
 * size plus 1 MiB and keeps the decoded records by name. Material and image records are read
 * later, on demand, through the same fetch-and-catch path.
 */
#include "Engine/GeomEngine/SceneRecordLoader.h"

#include "Engine/GeomEngine/MalformedRecord.h"
#include "Engine/GeomEngine/RecordDecoder.h"
#include "storage/WriteLog.h"

namespace {

// The object records of one file may decode to this many times its size.
constexpr uint64_t kObjectDecodeFactor = 2;
// 1 MiB, so small files still get room: a 1,000-byte file allows 2,000 + 1,048,576 = 1,050,576
// bytes.
constexpr uint64_t kObjectDecodeSlack = 1 << 20;

void LogSkipped(ILog& log, const std::string& name, const std::string& type,
                const MalformedRecord& problem) {
    WriteLog(log, "Error: Scene record \"%s\" (%s) skipped: %s\n", name.c_str(), type.c_str(),
             problem.what());
}

// Decodes record (name, type) with decode; none when the entry is absent, and
// none with a log line when it cannot be fetched or decoded.
template <class Record>
std::optional<Record> ReadRecord(SceneFile& file, const std::string& name, const std::string& type,
                                 Record (*decode)(RecordReader&), ILog& log) {
    // Absence is not an error and is not logged. Only MalformedRecord is caught; any other
    // exception leaves this function.
    if (!file.Contains(name, type)) {
        return std::nullopt;
    }
    try {
        Record record = decode(file.LoadRecord(name, type));
        // The key's name replaces whatever the decoder produced, so map keys and record names
        // always agree.
        record.name = name;
        return record;
    } catch (const MalformedRecord& problem) {
        LogSkipped(log, name, type, problem);
        return std::nullopt;
    }
}

template <class Record> void Keep(SceneObjectRecords& records, std::optional<Record> record) {
    if (record) {
        std::string name = record->name;
        // A later record with the same name replaces the earlier one, even when its type differs.
        records.objects.insert_or_assign(std::move(name), std::move(*record));
    }
}

} // namespace

const std::string& RecordName(const SceneObjectRecord& record) {
    return std::visit([](const auto& r) -> const std::string& { return r.name; }, record);
}

const ObjectHeader& RecordHeader(const SceneObjectRecord& record) {
    return std::visit([](const auto& r) -> const ObjectHeader& { return r.header; }, record);
}

SceneObjectRecords ReadSceneObjects(SceneFile& file, ILog& log) {
    SceneObjectRecords records;
    // Each record decoded once adds up to less than the file; entries that
    // alias one record would decode it again for every alias.
    uint64_t budget = kObjectDecodeFactor * file.SourceSize() + kObjectDecodeSlack;
    bool overBudgetLogged = false;
    // Charges the raw payload size of the entry before decoding.
    auto admit = [&](const SceneFile::Entry& entry) {
        const RecordReader* record = file.GetRecord(entry.name, entry.type);
        // A record GetRecord cannot return costs nothing here; ReadRecord then decides whether it
        // is absent or malformed.
        const uint64_t size = record ? record->Payload().size() : 0;
        if (size > budget) {
            if (!overBudgetLogged) {
                WriteLog(log,
                         "Error: Scene objects decode to more than %llu bytes; \"%s\" and the "
                         "objects after it are skipped\n",
                         static_cast<unsigned long long>(kObjectDecodeFactor * file.SourceSize() +
                                                         kObjectDecodeSlack),
                         entry.name.c_str());
                // At most one log line per call; it reports the full budget, not what remained.
                overBudgetLogged = true;
            }
            return false;
        }
        budget -= size;
        return true;
    };
    for (const SceneFile::Entry& entry : file.Entries()) {
        if (entry.type == RecordType::GeomObject) {
            if (admit(entry)) {
                Keep(records, ReadRecord(file, entry.name, entry.type, &DecodeGeomObject, log));
            }
        } else if (entry.type == RecordType::Camera) {
            if (admit(entry)) {
                Keep(records, ReadRecord(file, entry.name, entry.type, &DecodeCamera, log));
            }
        } else if (entry.type == RecordType::Light) {
            if (admit(entry)) {
                Keep(records, ReadRecord(file, entry.name, entry.type, &DecodeLight, log));
            }
        } else if (entry.type == RecordType::Environment) {
            // Environment records are not charged against the budget. Each readable one overwrites
            // the previous, so the last in key order stays.
            auto environment = ReadRecord(file, entry.name, entry.type, &DecodeEnvironment, log);
            if (environment) {
                records.environment = std::move(environment);
            }
        }
    }
    return records;
}

std::optional<MaterialRecord> ReadMaterialRecord(SceneFile& file, const std::string& name,
                                                 ILog& log) {
    return ReadRecord(file, name, RecordType::Material, &DecodeMaterial, log);
}

// Returns the undecoded payload bytes; image reads are not charged against any budget.
std::optional<std::span<const BYTE>> ReadImageRecord(SceneFile& file, const std::string& name,
                                                     ILog& log) {
    if (!file.Contains(name, RecordType::Image)) {
        return std::nullopt;
    }
    try {
        return file.LoadRecord(name, RecordType::Image).Payload();
    } catch (const MalformedRecord& problem) {
        LogSkipped(log, name, RecordType::Image, problem);
        return std::nullopt;
    }
}
