/*
 * Checks how program text becomes file bytes and back again. EncodeProgramBytes and
 * DecodeProgramBytes are tried with every encoding and line end, including the switch to UTF-8
 * with a mark when the chosen bytes would not read back as the same lines. ProgramTextForBuilder's
 * CRLF joining and SplitProgramLines are checked on their own. The ProgramFileDisk fixture then
 * drives ReadProgramFile and WriteProgramFile in a fresh temporary folder, checking that
 * permissions are kept, that writes go through links, and that failed writes keep the old file and
 * leave no extra entry. Lines are UTF-16 strings, and a text ending in a line end has an empty
 * last line.
 */
#include "text/Encoding.h"
#include "text/ProgramFile.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sys/resource.h>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace
{

using TLines = std::vector<std::u16string>;

// Five encodings times four line ends times three texts gives the round-trip test sixty
// combinations.
const TTextEncoding AllEncodings[] = {TTextEncoding::Cp1250, TTextEncoding::Utf8, TTextEncoding::Utf8Bom,
                                      TTextEncoding::Utf16LE, TTextEncoding::Utf16BE};
const TLineEnd AllLineEnds[] = {TLineEnd::CrLf, TLineEnd::Lf, TLineEnd::Cr, TLineEnd::LineSeparator};

// Builds a text as if it had been read from a file; the third format value set to true makes the
// encoder keep the given encoding and line end instead of the defaults a new program gets.
TProgramFileText Text(TLines lines, TTextEncoding encoding, TLineEnd lineEnd)
{
    TProgramFileText text;
    text.Lines = std::move(lines);
    text.Format = {encoding, lineEnd, true};
    return text;
}

TEST(ProgramFileFormat, EveryEncodingAndLineEndRoundTrips)
{
    const TLines texts[] = {
        {u"NAPRZÓD 10", u"PISZ 'Łódź'", u""},    // ends with a line end
        {u"OTO KWADRAT", u"", u"  JUŻ €"},        // does not
        {u""},                                   // empty file
    };
    for (TTextEncoding encoding : AllEncodings)
    {
        for (TLineEnd lineEnd : AllLineEnds)
        {
            for (const TLines& lines : texts)
            {
                // Names the combination in any failure message, since the nested loops otherwise
                // give no hint which one broke.
                SCOPED_TRACE(testing::Message() << "encoding " << int(encoding) << " line end " << int(lineEnd)
                                                << " lines " << lines.size());
                TProgramFileFormat written;
                // written receives the format actually used, which can differ from the one asked
                // for.
                const std::string bytes = EncodeProgramBytes(Text(lines, encoding, lineEnd), &written);
                const TProgramFileText back = DecodeProgramBytes(bytes);
                EXPECT_EQ(back.Lines, lines);
                EXPECT_TRUE(back.Format.FromFile);
                EXPECT_TRUE(written.FromFile);
                // Code page 1250 cannot hold U+2028, so that one text goes out as UTF-8 with a mark.
                const bool separatorInCp = encoding == TTextEncoding::Cp1250 && lineEnd == TLineEnd::LineSeparator &&
                                           lines.size() > 1;
                // With a single line no separator is written at all, so only multi-line code page
                // texts with U+2028 change encoding.
                const TTextEncoding expected = separatorInCp ? TTextEncoding::Utf8Bom : encoding;
                EXPECT_EQ(written.Encoding, expected);
                // An empty code page text encodes to no bytes at all, and no bytes decode as
                // UTF-8, so only the read-back encoding differs there.
                EXPECT_EQ(back.Format.Encoding, expected == TTextEncoding::Cp1250 && bytes.empty()
                                                    ? TTextEncoding::Utf8 // nothing tells them apart
                                                    : expected);
                // A single line carries no line end to detect, so the decoder's default line end
                // is not compared.
                if (lines.size() > 1)
                {
                    EXPECT_EQ(back.Format.LineEnd, lineEnd);
                }
                // Writing what was read gives the same bytes again.
                EXPECT_EQ(EncodeProgramBytes(back), bytes);
            }
        }
    }
}

// Each case is one character followed by one line end, so its bytes show the mark, if any, the
// character and the line end together.
TEST(ProgramFileFormat, ExactBytesOfEachEncoding)
{
    const TLines lines = {u"Ż", u""};
    // The UTF-16 cases pass an explicit length because their zero bytes would otherwise end the
    // literal early.
    const struct
    {
        TTextEncoding Encoding;
        TLineEnd LineEnd;
        std::string Bytes;
    } cases[] = {
        {TTextEncoding::Cp1250, TLineEnd::CrLf, "\xAF\r\n"},
        {TTextEncoding::Utf8, TLineEnd::Lf, "\xC5\xBB\n"},
        {TTextEncoding::Utf8Bom, TLineEnd::Cr, "\xEF\xBB\xBF\xC5\xBB\r"},
        {TTextEncoding::Utf8, TLineEnd::LineSeparator, "\xC5\xBB\xE2\x80\xA8"},
        {TTextEncoding::Utf16LE, TLineEnd::CrLf, std::string("\xFF\xFE\x7B\x01\r\0\n\0", 8)},
        {TTextEncoding::Utf16BE, TLineEnd::Lf, std::string("\xFE\xFF\x01\x7B\0\n", 6)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EncodeProgramBytes(Text(lines, c.Encoding, c.LineEnd)), c.Bytes) << int(c.Encoding);
}

TEST(ProgramFileFormat, NewProgramIsUtf16LEWithCrLf)
{
    // A default text holds one empty line and is not marked as coming from a file.
    TProgramFileText text;
    EXPECT_EQ(text.Lines, TLines{u""});
    EXPECT_FALSE(text.Format.FromFile);
    text.Lines = {u"A", u"B"};
    text.Format.Encoding = TTextEncoding::Cp1250; // ignored until the text has a file
    text.Format.LineEnd = TLineEnd::Lf;
    TProgramFileFormat written;
    // Ten bytes: a two-byte mark, then "A", CR, LF and "B" at two bytes each, although the format
    // asked for code page 1250 and LF.
    EXPECT_EQ(EncodeProgramBytes(text, &written), std::string("\xFF\xFE" "A\0\r\0\n\0B\0", 10));
    EXPECT_EQ(written.Encoding, TTextEncoding::Utf16LE);
    EXPECT_EQ(written.LineEnd, TLineEnd::CrLf);
    // The reported format is marked as from a file, like the format of a text read from disk.
    EXPECT_TRUE(written.FromFile);
}

// Each case gives raw bytes and the lines, encoding and line end decoding must find; input with no
// mark and no line end falls back to UTF-8 and CRLF, as the empty and no-line-end cases show.
TEST(ProgramFileFormat, DecodingRecognisesMarksAndLineEnds)
{
    const struct
    {
        const char* Name;
        std::string Bytes;
        TLines Lines;
        TTextEncoding Encoding;
        TLineEnd LineEnd;
    } cases[] = {
        {"empty", "", {u""}, TTextEncoding::Utf8, TLineEnd::CrLf},
        {"crlf", "a\r\nb\r\n", {u"a", u"b", u""}, TTextEncoding::Utf8, TLineEnd::CrLf},
        {"first kind wins", "a\nb\r\nc\rd", {u"a", u"b", u"c", u"d"}, TTextEncoding::Utf8, TLineEnd::Lf},
        {"cr then crlf", "a\r\r\nb", {u"a", u"", u"b"}, TTextEncoding::Utf8, TLineEnd::Cr},
        {"lf cr is two ends", "a\n\rb", {u"a", u"", u"b"}, TTextEncoding::Utf8, TLineEnd::Lf},
        {"separator", "a\xE2\x80\xA8" "b", {u"a", u"b"}, TTextEncoding::Utf8, TLineEnd::LineSeparator},
        {"no line end", "NAPRZOD 10", {u"NAPRZOD 10"}, TTextEncoding::Utf8, TLineEnd::CrLf},
        {"utf8 without mark", "\xC5\xBB\xC3\xB3\xC5\x82w\n", {u"Żółw", u""}, TTextEncoding::Utf8, TLineEnd::Lf},
        {"cp1250", "\xAF\xF3\xB3w\r\n", {u"Żółw", u""}, TTextEncoding::Cp1250, TLineEnd::CrLf},
        {"cp1250 undefined byte", "a\x98\r", {u"a\uFFFD", u""}, TTextEncoding::Cp1250, TLineEnd::Cr},
        {"utf8 mark only", "\xEF\xBB\xBF", {u""}, TTextEncoding::Utf8Bom, TLineEnd::CrLf},
        {"utf8 mark", "\xEF\xBB\xBF\xC5\xBB\r\n", {u"Ż", u""}, TTextEncoding::Utf8Bom, TLineEnd::CrLf},
        {"utf8 mark broken byte", "\xEF\xBB\xBF" "a\xFF", {u"a\uFFFD"}, TTextEncoding::Utf8Bom, TLineEnd::CrLf},
        {"utf16le mark only", "\xFF\xFE", {u""}, TTextEncoding::Utf16LE, TLineEnd::CrLf},
        {"utf16le", std::string("\xFF\xFE" "a\0\n\0\x7B\x01", 8), {u"a", u"Ż"}, TTextEncoding::Utf16LE,
         TLineEnd::Lf},
        {"utf16le odd length", std::string("\xFF\xFE" "a\0b", 5), {u"a\uFFFD"}, TTextEncoding::Utf16LE,
         TLineEnd::CrLf},
        {"utf16be separator", std::string("\xFE\xFF\0a\x20\x28\0b", 8), {u"a", u"b"}, TTextEncoding::Utf16BE,
         TLineEnd::LineSeparator},
        {"utf16 surrogate pair", std::string("\xFF\xFE\x3D\xD8\x00\xDE", 6), {u"\U0001F600"},
         TTextEncoding::Utf16LE, TLineEnd::CrLf},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.Name);
        // The first line end found sets LineEnd, yet every kind still splits lines: "a\nb\r\nc\rd"
        // gives four lines and Lf, and "a\r\r\nb" gives a CR end, then a CRLF ending an empty
        // line.
        const TProgramFileText text = DecodeProgramBytes(c.Bytes);
        EXPECT_EQ(text.Lines, c.Lines);
        EXPECT_EQ(text.Format.Encoding, c.Encoding);
        EXPECT_EQ(text.Format.LineEnd, c.LineEnd);
        // Decoded text is marked as from a file in every case, the empty input included.
        EXPECT_TRUE(text.Format.FromFile);
    }
}

TEST(ProgramFileFormat, TextThatWouldNotReadBackIsWrittenAsUtf8WithMark)
{
    // Each case picks an encoding that cannot hold the text or whose bytes would decode to
    // something else; the writer must then switch to UTF-8 with a mark, keep CRLF, and read back
    // the same lines.
    const struct
    {
        const char* Name;
        TTextEncoding Encoding;
        TLines Lines;
    } cases[] = {
        {"character outside cp1250", TTextEncoding::Cp1250, {u"PISZ 'ñ \U0001F600'", u""}},
        {"replacement character", TTextEncoding::Cp1250, {u"a\uFFFD"}},
        // These code page 1250 bytes are also valid UTF-8 and would be read as "Ż".
        {"cp1250 bytes that look like utf8", TTextEncoding::Cp1250, {u"Ĺ»"}},
        // These would be taken for a UTF-16 byte-order mark.
        {"cp1250 bytes that look like a mark", TTextEncoding::Cp1250, {u"ţ˙ abc"}},
        {"utf8 text starting with U+FEFF", TTextEncoding::Utf8, {u"\uFEFFabc"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.Name);
        TProgramFileFormat written;
        const std::string bytes = EncodeProgramBytes(Text(c.Lines, c.Encoding, TLineEnd::CrLf), &written);
        EXPECT_EQ(written.Encoding, TTextEncoding::Utf8Bom);
        EXPECT_EQ(written.LineEnd, TLineEnd::CrLf);
        const TProgramFileText back = DecodeProgramBytes(bytes);
        EXPECT_EQ(back.Lines, c.Lines);
        EXPECT_EQ(back.Format.Encoding, TTextEncoding::Utf8Bom);
    }
    // Text the code page holds stays in it, high bytes and all.
    TProgramFileFormat written;
    // Only the chosen encoding is checked here, not the bytes written.
    EncodeProgramBytes(Text({u"Zażółć gęślą jaźń"}, TTextEncoding::Cp1250, TLineEnd::CrLf), &written);
    EXPECT_EQ(written.Encoding, TTextEncoding::Cp1250);
}

TEST(ProgramTextForBuilder, JoinsWithCrLfAndOneMoreInCp1250)
{
    // Lines are joined with CRLF and one more CRLF ends the last, so an empty file and no lines at
    // all both give a lone CRLF, and a final empty line gives two CRLFs at the end.
    const struct
    {
        const char* Name;
        TLines Lines;
        std::string Expected;
    } cases[] = {
        {"empty file", {u""}, "\r\n"},
        {"no lines", {}, "\r\n"},
        {"one line", {u"NAPRZÓD 10"}, "NAPRZ\xD3" "D 10\r\n"},
        {"final line end", {u"a", u"b", u""}, "a\r\nb\r\n\r\n"},
        {"unrepresentable", {u"PISZ 'ż\U0001F600ñ'", u"x"}, "PISZ '\xBF\x81\x81'\r\nx\r\n"},
    };
    // In the unrepresentable case three characters between the quotes give three bytes, so the
    // emoji's surrogate pair becomes a single byte.
    for (const auto& c : cases)
        EXPECT_EQ(ProgramTextForBuilder(c.Lines), c.Expected) << c.Name;
}

TEST(SplitProgramLines, KeepsLineEndUntouchedWithoutOne)
{
    // found starts as LineSeparator, which "abc" does not contain, so the check after the first
    // call proves it is left as it was.
    TLineEnd found = TLineEnd::LineSeparator;
    EXPECT_EQ(SplitProgramLines(u"abc", &found), TLines{u"abc"});
    EXPECT_EQ(found, TLineEnd::LineSeparator);
    // Two CRLF pairs make three lines, the last one empty.
    EXPECT_EQ(SplitProgramLines(u"\r\n\r\n", &found), (TLines{u"", u"", u""}));
    EXPECT_EQ(found, TLineEnd::CrLf);
}

// A scratch folder, removed afterwards.
class ProgramFileDisk : public testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp replaces the X's in the buffer in place and creates the folder, so Dir is taken
        // from the edited pattern.
        std::string pattern = (fs::temp_directory_path() / "tolmo-text-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        Dir = pattern;
    }

    void TearDown() override
    {
        std::error_code ec;
        // Errors go into ec and are dropped, so cleanup never throws out of a test.
        fs::remove_all(Dir, ec);
    }

    std::string PathOf(const std::string& name) const
    {
        return (Dir / name).string();
    }

    static void Put(const std::string& path, const std::string& bytes)
    {
        // Binary mode keeps CR, LF and zero bytes exactly as given.
        std::ofstream(path, std::ios::binary) << bytes;
    }

    static std::string Get(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    // Lists the names in the folder, letting tests prove no temporary file was left beside the
    // target.
    std::set<std::string> Entries() const
    {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(Dir))
            names.insert(entry.path().filename().string());
        return names;
    }

    fs::path Dir;
};

TEST_F(ProgramFileDisk, ReadThenWriteKeepsFormatAndPermissions)
{
    const std::string path = PathOf("program.tgo");
    const std::string original = "\xEF\xBB\xBFNAPRZ\xC3\x93" "D 10\nPRAWO 90\n";
    Put(path, original);
    // 0640 gives group read but no world access, and the check after the write expects exactly
    // those bits.
    ASSERT_EQ(chmod(path.c_str(), 0640), 0);

    TProgramFileText text;
    std::string error;
    ASSERT_TRUE(ReadProgramFile(path, text, error)) << error;
    EXPECT_EQ(text.Lines, (TLines{u"NAPRZÓD 10", u"PRAWO 90", u""}));
    EXPECT_EQ(text.Format.Encoding, TTextEncoding::Utf8Bom);
    EXPECT_EQ(text.Format.LineEnd, TLineEnd::Lf);

    TProgramFileFormat written;
    ASSERT_TRUE(WriteProgramFile(path, text, error, &written)) << error;
    // Reading and writing back gives the original bytes, mark and LF line ends included.
    EXPECT_EQ(Get(path), original);
    EXPECT_EQ(written.Encoding, TTextEncoding::Utf8Bom);
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    // Only the program remains, so the write left nothing beside it.
    EXPECT_EQ(Entries(), std::set<std::string>{"program.tgo"});
}

TEST_F(ProgramFileDisk, NewProgramCreatesUtf16File)
{
    const std::string path = PathOf("plik1.tgo");
    TProgramFileText text;
    text.Lines = {u"PISZ 'ż'", u""};
    std::string error;
    ASSERT_TRUE(WriteProgramFile(path, text, error)) << error;
    // Twenty-two bytes: the two-byte mark and ten characters of two bytes each, CR and LF
    // included, since a new program is written as UTF-16LE with CRLF.
    EXPECT_EQ(Get(path), std::string("\xFF\xFEP\0I\0S\0Z\0 \0'\0\x7C\x01'\0\r\0\n\0", 22));
    EXPECT_EQ(Entries(), std::set<std::string>{"plik1.tgo"});
}

TEST_F(ProgramFileDisk, WritingThroughALinkReplacesTheLinkedFile)
{
    const std::string real = PathOf("real.tgo");
    const std::string link = PathOf("link.tgo");
    Put(real, "OLD");
    // The link target is relative, so it resolves inside the scratch folder.
    fs::create_symlink("real.tgo", link);
    std::string error;
    ASSERT_TRUE(WriteProgramFile(link, Text({u"NEW"}, TTextEncoding::Utf8, TLineEnd::CrLf), error)) << error;
    // The link itself survives and the new text lands in the file it points to.
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(Get(real), "NEW");
}

TEST_F(ProgramFileDisk, FailedWriteKeepsTheOldFileAndLeavesNoTemporary)
{
    const std::string path = PathOf("program.tgo");
    Put(path, "OLD TEXT");
    // Two thousand lines of a hundred characters come to 203998 bytes with CRLF between them, far
    // beyond the 4096-byte limit set below.
    const TProgramFileText big = Text(TLines(2000, std::u16string(100, u'x')), TTextEncoding::Utf8, TLineEnd::CrLf);

    // The file size limit makes the write stop halfway, as a full disk would.
    struct rlimit saved;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Ignoring SIGXFSZ makes a write past the limit fail with an error instead of ending the
    // process.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limited = saved;
    limited.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    std::string error;
    const bool ok = WriteProgramFile(path, big, error);
    // The limit and handler are restored before any expectation, so later tests write without
    // them.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(ok);
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(Get(path), "OLD TEXT");
    EXPECT_EQ(Entries(), std::set<std::string>{"program.tgo"});
}

TEST_F(ProgramFileDisk, FailedReplaceKeepsTheTargetAndLeavesNoTemporary)
{
    // A folder in the way cannot be replaced by a file.
    const std::string path = PathOf("busy.tgo");
    fs::create_directory(path);
    Put(PathOf("busy.tgo/inside.tgo"), "KEEP");
    std::string error;
    EXPECT_FALSE(WriteProgramFile(path, Text({u"NEW"}, TTextEncoding::Utf8, TLineEnd::CrLf), error));
    EXPECT_FALSE(error.empty());
    // The folder and the file inside it survive the failed replacement.
    EXPECT_TRUE(fs::is_directory(path));
    EXPECT_EQ(Get(PathOf("busy.tgo/inside.tgo")), "KEEP");
    EXPECT_EQ(Entries(), std::set<std::string>{"busy.tgo"});
}

TEST_F(ProgramFileDisk, MissingFolderOrFileReportsFailure)
{
    std::string error;
    // A missing folder is not created, and nothing appears in the scratch folder.
    EXPECT_FALSE(WriteProgramFile(PathOf("nie/ma/program.tgo"), TProgramFileText(), error));
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(Entries().empty());

    TProgramFileText text = Text({u"unchanged"}, TTextEncoding::Cp1250, TLineEnd::Lf);
    // A missing file and a folder both fail to read, and text keeps the lines and encoding it had
    // before.
    for (const std::string& path : {PathOf("brak.tgo"), Dir.string()})
    {
        error.clear();
        EXPECT_FALSE(ReadProgramFile(path, text, error)) << path;
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(text.Lines, TLines{u"unchanged"});
        EXPECT_EQ(text.Format.Encoding, TTextEncoding::Cp1250);
    }
}

} // namespace
