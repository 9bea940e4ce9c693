/*
 * Drives firmware downloads through the CTarnHWI facade against FacadeFixture's emulated keyboard,
 * and checks what reaches the keyboard, the progress posts and the returned status. DataRecord and
 * Firmware build Intel HEX texts, and each test sends one through Download, which clears the
 * keyboard's log first so HostReports and FirmwareRecords show only that download. CheckFirmware
 * judges a text without a keyboard and must agree with WriteFirmware, whose result carries the
 * status, the blamed line, a detail and the count of records taken. A malformed text must send
 * nothing at all, while a device that fails midway keeps the reports it took and leaves progress
 * below the final 150.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "FacadeTestSupport.h"

namespace {

using facade_test::FacadeFixture;

// One Intel HEX data record of 16 bytes at `address`, with its checksum.
std::string DataRecord(unsigned address, bool upperCase = true) {
    // Header bytes: byte count 16, the address as high and low byte, and record type 0 (data).
    std::vector<unsigned> bytes = {16, (address >> 8) & 0xFF, address & 0xFF, 0};
    // The data bytes follow a pattern taken from the address, so records at different addresses
    // differ. For address 16 they start at 112 (16*7) and step by 13, modulo 256.
    for (unsigned i = 0; i < 16; ++i) bytes.push_back((address * 7 + i * 13) & 0xFF);
    unsigned sum = 0;
    for (unsigned b : bytes) sum += b;
    // The checksum is the two's complement of the low byte of the sum, so all 21 bytes add to 0
    // modulo 256. The outer & 0xFF turns a sum with low byte 0 into checksum 0 rather than 0x100.
    bytes.push_back((0x100 - (sum & 0xFF)) & 0xFF);
    std::string line = ":";
    char pair[3];
    for (unsigned b : bytes) {
        // Each byte becomes two hex digits, upper or lower case by the flag, so a 21-byte record
        // gives a 43-character line.
        std::snprintf(pair, sizeof pair, upperCase ? "%02X" : "%02x", b);
        line += pair;
    }
    return line;
}

// The Intel HEX end-of-file record: no data, address 0, type 01, checksum FF.
const std::string kEndRecord = ":00000001FF";

std::string Firmware(int dataLines, const std::string& lineEnd = "\r\n") {
    std::string text;
    // Data records sit at addresses 0, 16, 32, ..., each followed by lineEnd, and the end record
    // closes the text, so Firmware(n) holds n + 1 records.
    for (int i = 0; i < dataLines; ++i) text += DataRecord(16u * static_cast<unsigned>(i)) + lineEnd;
    return text + kEndRecord + lineEnd;
}

class FirmwareDownload : public FacadeFixture {
protected:
    bool Download(const std::string& text) {
        // Clearing first keeps reports from earlier downloads in the same test out of HostReports.
        keyboard->ClearLog();
        return hwi.WriteFirmwareToKeyboard(text.c_str(), static_cast<int>(text.size()), window);
    }
};

TEST_F(FirmwareDownload, SingleEndRecordIsOneReport) {
    ASSERT_TRUE(Download(kEndRecord + "\r\n"));
    const auto sent = keyboard->HostReports();
    ASSERT_EQ(sent.size(), 1u);
    tarn::emulator::Report expected{};
    // The single report holds two zero bytes, then the colon (0x3A), then the five record bytes
    // decoded from hex. Every byte after them stays zero.
    const std::uint8_t head[] = {0x00, 0x00, 0x3A, 0x00, 0x00, 0x00, 0x01, 0xFF};
    std::copy(std::begin(head), std::end(head), expected.begin());
    EXPECT_EQ(sent[0], expected);
    // One record gives one progress post, and it is already the final value 150.
    EXPECT_EQ(ProgressSteps(), std::vector<std::uintptr_t>{150});
    EXPECT_TRUE(keyboard->FirmwareComplete());
}

TEST_F(FirmwareDownload, RecordsArriveIntactAndProgressOnlyGrows) {
    struct Case {
        int lines;
        std::vector<std::uintptr_t> expectedPosts;
    };
    // With 300 records, each progress value from 1 to 150 is posted once, in order.
    std::vector<std::uintptr_t> every(150);
    for (int i = 0; i < 150; ++i) every[i] = static_cast<std::uintptr_t>(i + 1);
    std::vector<std::uintptr_t> hundred;
    // With 100 records, the post after record i is 150*i/100 rounded down, kept only when it
    // rises: i = 1, 2, 3, 4 give 1, 3, 4, 6.
    for (int i = 1; i <= 100; ++i) {
        const auto p = static_cast<std::uintptr_t>(150 * i / 100);
        if (hundred.empty() || p > hundred.back()) hundred.push_back(p);
    }
    ASSERT_EQ((std::vector<std::uintptr_t>(hundred.begin(), hundred.begin() + 4)),
              (std::vector<std::uintptr_t>{1, 3, 4, 6}));

    for (const Case& c : {Case{300, every}, Case{100, hundred}}) {
        posts.clear();
        // c.lines - 1 data records plus the end record make c.lines records, and CheckFirmware
        // must count exactly that many.
        const std::string text = Firmware(c.lines - 1);
        int records = 0;
        EXPECT_TRUE(
            tarn::CTarnHWI::CheckFirmware(text.c_str(), static_cast<int>(text.size()), &records));
        EXPECT_EQ(records, c.lines);
        ASSERT_TRUE(Download(text));
        EXPECT_EQ(ProgressSteps(), c.expectedPosts) << c.lines << " lines";
        const auto received = keyboard->FirmwareRecords();
        ASSERT_EQ(received.size(), static_cast<std::size_t>(c.lines));
        // A data record arrives as 21 bytes: count, two address bytes, type, 16 data bytes and
        // checksum. The second record lies at address 16, hence low byte 0x10.
        EXPECT_EQ(received[1].size(), 21u);
        EXPECT_EQ(received[1][2], 0x10) << "address low byte of the second record";
        EXPECT_TRUE(keyboard->FirmwareComplete());
    }
}

TEST_F(FirmwareDownload, LineEndsAndDigitCaseDoNotMatter) {
    ASSERT_TRUE(Download(Firmware(3)));
    const auto reference = keyboard->HostReports();
    ASSERT_EQ(reference.size(), 4u);

    // These are the same three records in lower-case digits, each ended by a lone CR, and they
    // must yield the very reports of the CRLF upper-case text.
    std::string lower;
    for (unsigned i = 0; i < 3; ++i) lower += DataRecord(16 * i, false) + "\r";
    lower += ":00000001ff";  // the last line has no line end
    // The variants are LF only, CR only, the lower-case text, and trailing empty lines. Trailing
    // empty lines are accepted, although an empty line between records is refused.
    const std::vector<std::string> variants = {Firmware(3, "\n"), Firmware(3, "\r"), lower,
                                               Firmware(3) + "\r\n\r\n"};
    for (const auto& text : variants) {
        ASSERT_TRUE(Download(text)) << text;
        EXPECT_EQ(keyboard->HostReports(), reference);
    }
}

TEST_F(FirmwareDownload, MalformedTextsSendNothing) {
    const std::string good = DataRecord(0);
    std::string corrupted = good;
    // Index 12 is the low digit of the second data byte. Changing it alters that byte while the
    // checksum stays the same, and a digit that is already 'A' becomes 'B', so the byte always
    // changes.
    corrupted[12] = corrupted[12] == 'A' ? 'B' : 'A';  // breaks the checksum
    std::string longest = ":3E000000";                 // 62 data bytes: the record outgrows a report
    for (int i = 0; i < 62; ++i) longest += "00";
    // C2 is the correct checksum (0x100 - 0x3E), so the record's length is the only thing that can
    // be refused.
    longest += "C2";
    struct Case {
        const char* name;
        std::string text;
        int badLine;  // what the reason names; 0 when no line is to blame
    };
    const Case cases[] = {
        {"no colon first", "00000001FF\r\n", 1},
        {"second line starts with a space", good + "\r\n :00000001FF\r\n", 2},
        {"odd number of digits", ":00000001F\r\n", 1},
        {"checksum mismatch", corrupted + "\r\n" + kEndRecord + "\r\n", 1},
        {"byte count disagrees", ":01000001FF\r\n", 1},
        {"not a hex digit", ":00000001FG\r\n", 1},
        {"record too short", ":0001FF\r\n", 1},
        {"record longer than a report holds", longest + "\r\n", 1},
        {"line of 1000 characters", ":" + std::string(999, '0') + "\r\n", 1},
        {"empty line between records", good + "\r\n\r\n" + kEndRecord + "\r\n", 2},
        {"only line ends", "\r\n\r\n", 0},
        {"unknown record type", ":00000006FA\r\n", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        posts.clear();
        // Download and the later WriteFirmware both run, so HostReports stays empty afterwards
        // only if neither of them sent a report.
        EXPECT_FALSE(Download(c.text));
        const auto result =
            hwi.WriteFirmware(c.text.c_str(), static_cast<int>(c.text.size()), window);
        EXPECT_EQ(result.status, tarn::DeviceStatus::BadFirmware);
        EXPECT_EQ(result.line, c.badLine);
        EXPECT_FALSE(result.detail.empty()) << "the reason says what is wrong with the line";
        // The check without a keyboard gives the same verdict.
        const auto checked =
            tarn::CTarnHWI::CheckFirmware(c.text.c_str(), static_cast<int>(c.text.size()));
        EXPECT_EQ(checked.status, tarn::DeviceStatus::BadFirmware);
        EXPECT_EQ(checked.line, c.badLine);
        EXPECT_EQ(checked.detail, result.detail);
        EXPECT_TRUE(keyboard->HostReports().empty());
        EXPECT_TRUE(ProgressSteps().empty());
    }
    // A null text and a zero length are refused as well.
    EXPECT_FALSE(hwi.WriteFirmwareToKeyboard(nullptr, 10, window));
    EXPECT_FALSE(hwi.WriteFirmwareToKeyboard(good.c_str(), 0, window));
    EXPECT_TRUE(keyboard->HostReports().empty());
}

TEST_F(FirmwareDownload, LengthBoundsTheText) {
    // Only the first record lies within the given length; the rest of the buffer is not read.
    const std::string text = kEndRecord + "\r\n" + "garbage that would fail the check";
    keyboard->ClearLog();
    // The length covers the 11 characters of the end record and its CRLF, 13 in all, so the
    // appended text is never checked.
    ASSERT_TRUE(hwi.WriteFirmwareToKeyboard(text.c_str(), static_cast<int>(kEndRecord.size() + 2), window));
    EXPECT_EQ(keyboard->HostReports().size(), 1u);
}

TEST_F(FirmwareDownload, DeviceFailureMidwayIsReported) {
    // The keyboard takes 40 writes and refuses the rest. Of the 100 records, 40 reports arrive,
    // the download stays incomplete and progress stops short of 150.
    keyboard->FailWritesAfter(40);
    EXPECT_FALSE(Download(Firmware(99)));
    EXPECT_EQ(keyboard->HostReports().size(), 40u);
    EXPECT_FALSE(keyboard->FirmwareComplete());
    const auto steps = ProgressSteps();
    ASSERT_FALSE(steps.empty());
    EXPECT_LT(steps.back(), 150u);
}

// A program must tell the user whether the keyboard was touched: a bad text names its line and
// sent nothing, a break midway says how many records the keyboard took.
TEST_F(FirmwareDownload, ResultsTellABadTextFromABreakMidway) {
    const std::string text = Firmware(99);
    struct Case {
        const char* name;
        long failWritesAfter;
        std::string text;
        tarn::DeviceStatus status;
        int line;
        int records;
    };
    std::string badThird = text;
    badThird[2 * (DataRecord(0).size() + 2) + 1] = 'x';  // the third line's first digit
    const Case cases[] = {
        {"all records taken", -1, text, tarn::DeviceStatus::Ok, 0, 100},
        {"refused at once", 0, text, tarn::DeviceStatus::IoError, 0, 0},
        {"refused after 40", 40, text, tarn::DeviceStatus::IoError, 0, 40},
        {"bad third line", -1, badThird, tarn::DeviceStatus::BadFirmware, 3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        keyboard->FailWritesAfter(c.failWritesAfter);
        // The limit is set and the log cleared for every case, so no case inherits the previous
        // one's state.
        keyboard->ClearLog();
        const auto result =
            hwi.WriteFirmware(c.text.c_str(), static_cast<int>(c.text.size()), window);
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(result.line, c.line);
        EXPECT_EQ(result.records, c.records);
        EXPECT_EQ(keyboard->HostReports().size(), static_cast<std::size_t>(c.records));
    }
}

}  // namespace
