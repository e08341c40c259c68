// FileData: whole-file reading through the POSIX layer and the clamped read position.
#include "ScratchDirectory.h"

#include "FileData.h"
#include "FileSource.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <climits>

#include <fstream>
#include <memory>
#include <string>

using namespace glintvale;

namespace {

// Binary mode keeps every byte as written; the stream is a temporary, so it is closed and flushed
// at the end of this statement, before the test opens the file.
void writeFile(const std::string& path, const std::string& contents)
{
    std::ofstream(path, std::ios::binary) << contents;
}

// Each byte equals its index, so any byte read back names the position it came from, and valid
// positions run from 0 to 10.
FileData tenBytes()
{
    static const unsigned char bytes[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    return FileData("memory", bytes, 10);
}

} // namespace

TEST(FileData, ReadsTheWholeFileAndKeepsTheNameAsGiven)
{
    ScratchDirectory scratch;
    std::filesystem::create_directories("images/sub");
    // i * 7 is truncated to a char (i = 37 gives 259, stored as 3), so the contents cycle through
    // all 256 values, zero bytes included, and any read that stopped early or changed bytes would
    // differ.
    std::string contents(70000, '\0');
    for (std::size_t i = 0; i < contents.size(); ++i) {
        contents[i] = static_cast<char>(i * 7);
    }
    writeFile("images/sub/picture.bmp", contents);

    // The path climbs out through `..` and back in; the test expects the name kept exactly as
    // passed, not resolved.
    const std::unique_ptr<FileData> file(openFileData("../run/images/sub/picture.bmp"));
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->name, "../run/images/sub/picture.bmp");
    EXPECT_EQ(file->position, 0);
    ASSERT_EQ(file->length, 70000);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(file->data), 70000), contents);
}

TEST(FileData, EmptyFileHasLengthZero)
{
    ScratchDirectory scratch;
    writeFile("empty.bmp", "");
    const std::unique_ptr<FileData> file(openFileData("empty.bmp"));
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->length, 0);
    // An empty file reports the end on its first getByte, the same -1 as past the last byte.
    EXPECT_EQ(file->getByte(), -1);
}

TEST(FileData, UnreadableAndNonRegularFilesHoldNothing)
{
    ScratchDirectory scratch;
    std::filesystem::create_directory("folder.bmp");
    ASSERT_EQ(mkfifo("pipe.bmp", 0600), 0);
    // Both entries exist, so openFileData returns an object rather than null, but one holding no
    // bytes and a length of 0.
    for (const char* name : {"folder.bmp", "pipe.bmp"}) {
        const std::unique_ptr<FileData> file(openFileData(name));
        ASSERT_NE(file, nullptr) << name << " exists";
        EXPECT_EQ(file->data, nullptr) << name;
        EXPECT_EQ(file->length, 0) << name;
    }
}

TEST(FileData, MissingFileGivesNullUnlessAFileSourceHasIt)
{
    ScratchDirectory scratch;
    EXPECT_EQ(openFileData("missing.bmp"), nullptr);

    struct MemorySource : FileSource {
        FileData* open(const std::string& name) override
        {
            asked.push_back(name);
            static const unsigned char bytes[] = {'B', 'M'};
            return name == "packed.bmp" ? new FileData(name, bytes, 2) : nullptr;
        }
        std::vector<std::string> asked;
    };
    MemorySource source;
    // The source stays registered only around the two opens and is removed before any ASSERT can
    // return early, so the global list never keeps a pointer to this local.
    fileSources.push_back(&source);
    const std::unique_ptr<FileData> packed(openFileData("packed.bmp"));
    const std::unique_ptr<FileData> missing(openFileData("missing.bmp"));
    fileSources.clear();

    ASSERT_NE(packed, nullptr);
    EXPECT_EQ(packed->length, 2);
    EXPECT_EQ(packed->data[1], 'M');
    EXPECT_EQ(missing, nullptr);
    // Both names reach the source, in order; "missing.bmp" is in neither place, so the source's
    // null leaves the result null.
    EXPECT_EQ(source.asked, (std::vector<std::string>{"packed.bmp", "missing.bmp"}));
}

TEST(FileData, InMemoryCopyOwnsItsBytes)
{
    unsigned char bytes[] = {5, 6, 7};
    FileData file("memory.bmp", bytes, 3);
    // Changing the caller's array after construction must not show in file.data, since the
    // constructor keeps its own copy.
    bytes[0] = 99;
    ASSERT_EQ(file.length, 3);
    EXPECT_EQ(file.data[0], 5);
    EXPECT_EQ(file.name, "memory.bmp");

    // Null data with a nonzero length gives an empty file rather than a length of 5.
    FileData none("none.bmp", nullptr, 5);
    EXPECT_EQ(none.length, 0);
    EXPECT_EQ(none.data, nullptr);
}

TEST(FileData, ReadCopiesWhatIsLeftThenReportsTheEnd)
{
    FileData file = tenBytes();
    unsigned char buffer[10] = {};
    file.seek(6);
    // From position 6 only 4 of the 10 bytes asked for remain, so read returns 4 and leaves the
    // position at 10; a read at the end then returns -1, not 0.
    EXPECT_EQ(file.read(buffer, 10), 4);
    EXPECT_EQ(buffer[0], 6);
    EXPECT_EQ(buffer[3], 9);
    EXPECT_EQ(file.position, 10);
    EXPECT_EQ(file.read(buffer, 10), -1);

    file.seek(2);
    EXPECT_EQ(file.read(buffer, 3), 3);
    EXPECT_EQ(buffer[0], 2);
    EXPECT_EQ(file.position, 5);
    // A negative count reads nothing, returns 0 and leaves the position where it was.
    EXPECT_EQ(file.read(buffer, -3), 0);
    EXPECT_EQ(file.position, 5);
}

TEST(FileData, SeekAndSkipStayInsideTheData)
{
    FileData file = tenBytes();
    struct Step {
        const char* what;
        int result;
        int position;
    };
    // Braced initialisers are evaluated in order, so each step acts on the position left by the
    // one before; seek's effect is read back through the comma, while skip returns the new
    // position. INT_MAX and INT_MIN check that skipping clamps to 0..10 without overflowing.
    const Step steps[] = {
        {"seek(-5)", (file.seek(-5), file.position), 0},
        {"seek(15)", (file.seek(15), file.position), 10},
        {"seek(4)", (file.seek(4), file.position), 4},
        {"skip(3)", file.skip(3), 7},
        {"skip(100)", file.skip(100), 10},
        {"skip(-4)", file.skip(-4), 6},
        {"skip(-100)", file.skip(-100), 0},
        {"skip(-1) at 0", file.skip(-1), 0},
        {"skip(INT_MAX)", file.skip(INT_MAX), 10},
        {"skip(INT_MIN)", file.skip(INT_MIN), 0},
    };
    for (const Step& step : steps) {
        EXPECT_EQ(step.result, step.position) << step.what;
    }
    // current() is data plus position, and the last step left the position at 0.
    EXPECT_EQ(file.current(), file.data);
}

TEST(FileData, GetByteStopsAtTheEnd)
{
    FileData file = tenBytes();
    file.seek(9);
    EXPECT_EQ(file.getByte(), 9);
    EXPECT_EQ(file.getByte(), -1);
    EXPECT_EQ(file.position, 10);

    const unsigned char high[] = {0xFF};
    FileData byte("high", high, 1);
    // getByte returns the byte as an unsigned value from 0 to 255, so 0xFF comes back as 255 and
    // never as the -1 of the end.
    EXPECT_EQ(byte.getByte(), 255);
}
