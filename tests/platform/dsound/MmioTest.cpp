// Multimedia file I/O over memory and disk: chunk navigation, bounds, and
// direct access to the I/O buffer.
#include <mmsystem.h>

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "RiffBytes.h"

using namespace soundtest;

namespace {

// The handle reads the caller's string in place; MemoryFileBufferIsTheWholeFile shows that
// pchBuffer is bytes.data(). The string must therefore outlive the handle and stay unresized.
HMMIO OpenMemory(std::string& bytes) {
    MMIOINFO info{};
    info.fccIOProc = FOURCC_MEM;
    info.pchBuffer = bytes.data();
    info.cchBuffer = static_cast<LONG>(bytes.size());
    return mmioOpenA(nullptr, &info, MMIO_READ);
}

class TempFile {
public:
    // The process id in the name keeps files of test processes running at once apart.
    explicit TempFile(const std::string& bytes)
        : m_path(std::filesystem::temp_directory_path() /
                 ("velmora-mmio-" + std::to_string(getpid()) + ".bin")) {
        // The temporary stream is flushed and closed at the end of this statement, so the file is
        // complete before anyone opens it.
        std::ofstream(m_path, std::ios::binary) << bytes;
    }
    ~TempFile() { std::filesystem::remove(m_path); }
    std::string Path() const { return m_path.string(); }

private:
    std::filesystem::path m_path;
};

// RIFF "TEST" holding an odd-sized chunk (with its pad byte), a LIST and a
// data chunk.
std::string SampleFile() {
    // The tests below rely on these offsets: the form type at 8, the "odd " header at 12 with its
    // data at 20, and the LIST at 24 after the pad byte.
    return Form("RIFF", "TEST",
                Chunk("odd ", "abc") + Form("LIST", "INFO", Chunk("name", "xy")) +
                    Chunk("data", "0123456789"));
}

TEST(MmioTest, DescendFindsChunksInsideTheirParentAndAscendSkipsThePad) {
    std::string bytes = SampleFile();
    HMMIO file = OpenMemory(bytes);
    ASSERT_NE(file, nullptr);

    MMCKINFO riff{};
    // With no parent and no flags, Descend reads whatever chunk lies at the current position. It
    // leaves the cursor after the form type, at 12.
    ASSERT_EQ(mmioDescend(file, &riff, nullptr, 0), MMSYSERR_NOERROR);
    EXPECT_EQ(riff.ckid, FOURCC_RIFF);
    EXPECT_EQ(riff.fccType, mmioFOURCC('T', 'E', 'S', 'T'));
    EXPECT_EQ(riff.dwDataOffset, 8u) << "the offset of the form type";
    EXPECT_EQ(riff.cksize, bytes.size() - 8);
    EXPECT_EQ(mmioSeek(file, 0, SEEK_CUR), 12);

    MMCKINFO odd{};
    ASSERT_EQ(mmioDescend(file, &odd, &riff, 0), MMSYSERR_NOERROR);
    EXPECT_EQ(odd.ckid, mmioFOURCC('o', 'd', 'd', ' '));
    EXPECT_EQ(odd.cksize, 3u);
    EXPECT_EQ(odd.dwDataOffset, 20u);
    // The data ends at 20 + 3 = 23, and Ascend rounds up to the even offset 24.
    ASSERT_EQ(mmioAscend(file, &odd, 0), MMSYSERR_NOERROR);
    EXPECT_EQ(mmioSeek(file, 0, SEEK_CUR), 24) << "past the pad byte";

    MMCKINFO data{};
    data.ckid = mmioFOURCC('d', 'a', 't', 'a');
    // FINDCHUNK skips siblings from 24, passing over the LIST, until it reaches "data".
    ASSERT_EQ(mmioDescend(file, &data, &riff, MMIO_FINDCHUNK), MMSYSERR_NOERROR);
    EXPECT_EQ(data.cksize, 10u);
    char text[16] = {};
    EXPECT_EQ(mmioRead(file, text, 4), 4);
    EXPECT_STREQ(text, "0123");
    // After 4 of the 10 bytes, 6 are left before the end of the file.
    EXPECT_EQ(mmioRead(file, text, 16), 6) << "only what the file holds";
    EXPECT_EQ(mmioRead(file, text, 16), 0);

    // The LIST chunk by its type, then a chunk inside it.
    ASSERT_EQ(mmioSeek(file, 12, SEEK_SET), 12);
    MMCKINFO list{};
    list.fccType = mmioFOURCC('I', 'N', 'F', 'O');
    ASSERT_EQ(mmioDescend(file, &list, &riff, MMIO_FINDLIST), MMSYSERR_NOERROR);
    MMCKINFO name{};
    name.ckid = mmioFOURCC('n', 'a', 'm', 'e');
    EXPECT_EQ(mmioDescend(file, &name, &list, MMIO_FINDCHUNK), MMSYSERR_NOERROR);
    // "data" is not inside the LIST.
    ASSERT_EQ(mmioSeek(file, static_cast<LONG>(list.dwDataOffset + 4), SEEK_SET),
              static_cast<LONG>(list.dwDataOffset + 4));
    EXPECT_EQ(mmioDescend(file, &data, &list, MMIO_FINDCHUNK), MMIOERR_CHUNKNOTFOUND);

    MMCKINFO wave{};
    wave.fccType = mmioFOURCC('W', 'A', 'V', 'E');
    ASSERT_EQ(mmioSeek(file, 0, SEEK_SET), 0);
    // MMIO_FINDRIFF matches only a RIFF of type WAVE, and the one form here is TEST.
    EXPECT_EQ(mmioDescend(file, &wave, nullptr, MMIO_FINDRIFF), MMIOERR_CHUNKNOTFOUND);
    EXPECT_EQ(mmioClose(file, 0), MMSYSERR_NOERROR);
}

TEST(MmioTest, MalformedChunksAreNotFoundAndSeeksStayInTheFile) {
    // The "fmt " chunk claims more than the RIFF holds: the search for what
    // follows stops instead of running past the end.
    std::string bytes = Form("RIFF", "WAVE", Chunk("fmt ", "abcd", 4000) + Chunk("data", "xy"));
    HMMIO file = OpenMemory(bytes);
    ASSERT_NE(file, nullptr);
    MMCKINFO riff{};
    ASSERT_EQ(mmioDescend(file, &riff, nullptr, 0), MMSYSERR_NOERROR);
    MMCKINFO data{};
    data.ckid = mmioFOURCC('d', 'a', 't', 'a');
    // Skipping the oversized "fmt " would pass the end of the RIFF, so the search reports the
    // chunk not found.
    EXPECT_EQ(mmioDescend(file, &data, &riff, MMIO_FINDCHUNK), MMIOERR_CHUNKNOTFOUND);
    // Seeking up to the size is allowed, as SEEK_END shows. One byte past it, or before 0, gives
    // -1.
    EXPECT_EQ(mmioSeek(file, static_cast<LONG>(bytes.size()) + 1, SEEK_SET), -1);
    EXPECT_EQ(mmioSeek(file, -1, SEEK_SET), -1);
    EXPECT_EQ(mmioSeek(file, 0, SEEK_END), static_cast<LONG>(bytes.size()));
    MMCKINFO huge{};
    huge.dwDataOffset = 8;
    huge.cksize = 100000;
    // The chunk's end, 8 + 100000, lies beyond the file, so Ascend cannot seek there.
    EXPECT_EQ(mmioAscend(file, &huge, 0), MMIOERR_CANNOTSEEK);
    mmioClose(file, 0);

    // A header cut short, and a RIFF without room for its type.
    for (std::string cut : {std::string("RIFF\x10\0", 6), std::string("RIFF\x02\0\0\0ab", 10)}) {
        HMMIO truncated = OpenMemory(cut);
        ASSERT_NE(truncated, nullptr);
        MMCKINFO chunk{};
        EXPECT_EQ(mmioDescend(truncated, &chunk, nullptr, 0), MMIOERR_CHUNKNOTFOUND);
        mmioClose(truncated, 0);
    }
}

TEST(MmioTest, BufferedFileIsReadThroughGetInfoAdvanceAndSetInfo) {
    std::string content;
    for (int i = 0; i < 100; ++i) {
        content += static_cast<char>('A' + i % 26);
    }
    TempFile temp(content);
    MMIOINFO open{};
    open.cchBuffer = 7;
    // MMIO_ALLOCBUF with cchBuffer 7 gives the handle its own 7-byte buffer, which forces many
    // refills over 100 bytes.
    HMMIO file =
        mmioOpenA(const_cast<LPSTR>(temp.Path().c_str()), &open, MMIO_READ | MMIO_ALLOCBUF);
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(mmioSeek(file, 3, SEEK_SET), 3);

    MMIOINFO info{};
    ASSERT_EQ(mmioGetInfo(file, &info, 0), MMSYSERR_NOERROR);
    EXPECT_EQ(info.cchBuffer, 7);
    std::string read;
    // guard bounds the loop in case Advance never reports the end. Each refill starts at file
    // offset 3 + bytes consumed: 3, 10, 17 and so on.
    for (int guard = 0; guard < 100; ++guard) {
        if (info.pchNext == info.pchEndRead) {
            ASSERT_EQ(mmioAdvance(file, &info, MMIO_READ), MMSYSERR_NOERROR);
            if (info.pchNext == info.pchEndRead) {
                break;
            }
            EXPECT_EQ(info.lBufOffset, 3 + static_cast<LONG>(read.size()));
        }
        read += *info.pchNext++;
    }
    EXPECT_EQ(read, content.substr(3));
    // SetInfo hands the pointer state back, so the handle's position becomes 100, the end.
    ASSERT_EQ(mmioSetInfo(file, &info, 0), MMSYSERR_NOERROR);
    EXPECT_EQ(mmioSeek(file, 0, SEEK_CUR), 100);

    // A pointer outside the buffer is refused.
    ASSERT_EQ(mmioSeek(file, 10, SEEK_SET), 10);
    ASSERT_EQ(mmioGetInfo(file, &info, 0), MMSYSERR_NOERROR);
    MMIOINFO bad = info;
    // One byte past pchEndRead is refused by both SetInfo and Advance, and the handle still reads
    // afterwards.
    bad.pchNext = info.pchEndRead + 1;
    EXPECT_EQ(mmioSetInfo(file, &bad, 0), MMSYSERR_INVALPARAM);
    EXPECT_EQ(mmioAdvance(file, &bad, MMIO_READ), MMSYSERR_INVALPARAM);
    char c = 0;
    EXPECT_EQ(mmioRead(file, &c, 1), 1);
    EXPECT_EQ(c, content[10]);
    // Writing on a handle opened only for reading fails.
    EXPECT_EQ(mmioAdvance(file, nullptr, MMIO_WRITE), MMIOERR_CANNOTWRITE);
    mmioClose(file, 0);

    // Unbuffered: plain reads work, the buffer functions have no buffer.
    HMMIO plain = mmioOpenA(const_cast<LPSTR>(temp.Path().c_str()), nullptr, MMIO_READ);
    ASSERT_NE(plain, nullptr);
    char head[4] = {};
    EXPECT_EQ(mmioRead(plain, head, 3), 3);
    EXPECT_STREQ(head, "ABC");
    EXPECT_EQ(mmioAdvance(plain, nullptr, MMIO_READ), MMIOERR_UNBUFFERED);
    mmioClose(plain, 0);
}

TEST(MmioTest, MemoryFileBufferIsTheWholeFile) {
    std::string bytes = "hello world";
    HMMIO file = OpenMemory(bytes);
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(mmioSeek(file, 6, SEEK_SET), 6);
    MMIOINFO info{};
    ASSERT_EQ(mmioGetInfo(file, &info, 0), MMSYSERR_NOERROR);
    EXPECT_EQ(info.pchBuffer, bytes.data());
    EXPECT_EQ(info.pchNext, bytes.data() + 6);
    EXPECT_EQ(info.pchEndRead, bytes.data() + bytes.size());
    // Marking the whole buffer as consumed makes Advance try to refill, and a memory file has
    // nothing beyond itself.
    info.pchNext = info.pchEndRead;
    ASSERT_EQ(mmioAdvance(file, &info, MMIO_READ), MMSYSERR_NOERROR);
    EXPECT_EQ(info.pchNext, info.pchEndRead) << "nothing more to read";
    EXPECT_EQ(mmioSeek(file, 0, SEEK_CUR), static_cast<LONG>(bytes.size()));
    mmioClose(file, 0);
}

TEST(MmioTest, OpenRefusesWhatItCannotDoAndHandlesAreChecked) {
    MMIOINFO info{};
    const std::string missing =
        (std::filesystem::temp_directory_path() / "velmora-none.wav").string();
    // Failures are reported in wErrorRet. A missing file gives MMIOERR_FILENOTFOUND, and creating
    // for writing is not supported.
    EXPECT_EQ(mmioOpenA(const_cast<LPSTR>(missing.c_str()), &info, MMIO_READ), nullptr);
    EXPECT_EQ(info.wErrorRet, UINT{MMIOERR_FILENOTFOUND});
    EXPECT_EQ(mmioOpenA(const_cast<LPSTR>(missing.c_str()), &info, MMIO_WRITE | MMIO_CREATE),
              nullptr);
    EXPECT_EQ(info.wErrorRet, UINT{MMSYSERR_NOTSUPPORTED});
    const std::string directory = std::filesystem::temp_directory_path().string();
    EXPECT_EQ(mmioOpenA(const_cast<LPSTR>(directory.c_str()), &info, MMIO_READ), nullptr);

    // FOURCC_MEM with a length but a null pchBuffer is refused rather than given a buffer.
    info = MMIOINFO{};
    info.fccIOProc = FOURCC_MEM;
    info.cchBuffer = 10;
    EXPECT_EQ(mmioOpenA(nullptr, &info, MMIO_READ), nullptr) << "no buffer for 10 bytes";
    EXPECT_EQ(info.wErrorRet, UINT{MMSYSERR_INVALPARAM});

    std::string bytes = "x";
    HMMIO file = OpenMemory(bytes);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(mmioClose(file, 0), MMSYSERR_NOERROR);
    // After a close, the handle is refused by every call: Close and Descend return
    // MMSYSERR_INVALHANDLE, and Read and Seek return -1.
    EXPECT_EQ(mmioClose(file, 0), UINT{MMSYSERR_INVALHANDLE});
    char c = 0;
    EXPECT_EQ(mmioRead(file, &c, 1), -1);
    EXPECT_EQ(mmioSeek(file, 0, SEEK_SET), -1);
    MMCKINFO chunk{};
    EXPECT_EQ(mmioDescend(file, &chunk, nullptr, 0), UINT{MMSYSERR_INVALHANDLE});

    // Short strings are padded with spaces and MMIO_TOUPPER raises case. Longer ones keep only
    // their first four characters.
    EXPECT_EQ(mmioStringToFOURCCA("wav", MMIO_TOUPPER), mmioFOURCC('W', 'A', 'V', ' '));
    EXPECT_EQ(mmioStringToFOURCCA("fmt extra", 0), mmioFOURCC('f', 'm', 't', ' '));
}

} // namespace
