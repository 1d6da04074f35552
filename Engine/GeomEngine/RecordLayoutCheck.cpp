// Checks that a record's layout consumes exactly its payload (inspection tools).
#include "Engine/GeomEngine/RecordDecoder.h"

#include "Engine/GeomEngine/MalformedRecord.h"

bool CheckRecordLayout(RecordReader& reader, const std::string& type) {
    reader.Rewind();
    bool known = true;
    if (type == RecordType::GeomObject) {
        DecodeGeomObject(reader);
    } else if (type == RecordType::Camera) {
        DecodeCamera(reader);
    } else if (type == RecordType::Light) {
        DecodeLight(reader);
    } else if (type == RecordType::Environment) {
        DecodeEnvironment(reader);
    } else if (type == RecordType::Material) {
        DecodeMaterial(reader);
    } else {
        // Images are opaque bytes handed to the texture creator.
        known = type == RecordType::Image;
        reader.ReadSpan(reader.Remaining());
    }
    if (reader.Remaining() != 0) {
        throw MalformedRecord("layout ends at byte " + std::to_string(reader.Position()) +
                              " of a " + std::to_string(reader.Size()) + "-byte payload");
    }
    return known;
}
