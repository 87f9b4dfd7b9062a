// The environment's radiance files: Radiance .hdr files made here, flat and run-length encoded, of
// each orientation, and damaged ones of every kind refused with their line; OpenEXR files written
// through the library (where the build has it); and what an environment's file must be.
#include "ExrDecoding.h"
#include "HdrDecoding.h"
#include "RadianceFiles.h"
#include "ScratchDirectory.h"

#include <gtest/gtest.h>

#ifdef KADRIX_TEST_OPENEXR
#include <ImfChannelList.h>
#include <ImfFrameBuffer.h>
#include <ImfHeader.h>
#include <ImfOutputFile.h>
#include <ImfRgbaFile.h>
#endif

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace kadrix::testing;

TRadianceImage Decode(const std::string& bytes) {
    return DecodeRadianceHdr(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

std::string Failure(const std::string& bytes) {
    try {
        Decode(bytes);
    } catch (const TImageError& error) {
        return error.what();
    }
    return "";
}

// Each decoded value is exactly what its RGBE bytes stand for, and within the encoding's precision
// (a 256th of the pixel's largest component) of what was encoded.
void ExpectPixels(const TRadianceImage& image, int width, int height, const std::vector<float>& rgb) {
    ASSERT_EQ(image.Width, width);
    ASSERT_EQ(image.Height, height);
    ASSERT_EQ(image.Pixels.size(), rgb.size());
    for (std::size_t i = 0; i < rgb.size(); i += 3) {
        const std::array<std::uint8_t, 4> e = Rgbe(rgb[i], rgb[i + 1], rgb[i + 2]);
        const float largest = std::max({rgb[i], rgb[i + 1], rgb[i + 2]});
        for (int c = 0; c < 3; ++c) {
            ASSERT_EQ(image.Pixels[i + c], RgbeValue(e[c], e[3])) << "pixel " << i / 3 << " channel " << c;
            ASSERT_NEAR(image.Pixels[i + c], rgb[i + c], largest / 128 + 1e-30f);
        }
    }
}

// The file is refused with one line that begins with why (which names it).
void ExpectRefused(const std::string& file, const std::string& why) {
    SCOPED_TRACE(file);
    std::string said;
    EXPECT_FALSE(ReadRadianceFile(file, said));
    EXPECT_TRUE(said.starts_with(why)) << said;
    EXPECT_EQ(said.find('\n'), std::string::npos) << said;
}

TEST(HdrDecodingTest, FlatAndEncodedScanlines) {
    const struct {
        const char* Name;
        int Width, Height;
        bool Encoded;
    } cases[] = {
        {"flat", 40, 20, false},
        {"encoded", 64, 32, true},
        // Lines longer than a run or a dump, and of a width in two bytes.
        {"encoded wide", 600, 3, true},
        // Narrower than eight pixels, lines are flat whatever the writer wanted.
        {"narrow flat", 6, 3, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::vector<float> rgb = TestRadiance(c.Width, c.Height);
        ExpectPixels(Decode(HdrFile(c.Width, c.Height, rgb, c.Encoded)), c.Width, c.Height, rgb);
    }
}

TEST(HdrDecodingTest, HeaderVariantsAndOrientations) {
    const int w = 16, h = 8;
    const std::vector<float> rgb = TestRadiance(w, h);
    const std::string lines = HdrScanlines(w, h, rgb, true);
    // The same lines under another resolution line are the image mirrored.
    std::vector<float> flippedRows(rgb.size()), flippedColumns(rgb.size());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 3; ++c) {
                flippedRows[((h - 1 - y) * w + x) * 3 + c] = rgb[(y * w + x) * 3 + c];
                flippedColumns[(y * w + (w - 1 - x)) * 3 + c] = rgb[(y * w + x) * 3 + c];
            }
    const struct {
        const char* Name;
        std::string Header;
        const std::vector<float>& Expected;
    } cases[] = {
        {"the RGBE magic", "#?RGBE\nFORMAT=32-bit_rle_rgbe\n\n-Y 8 +X 16\n", rgb},
        // The exposure is the file's business: the radiance is taken as it is stored.
        {"exposure and other variables", "#?RADIANCE\nEXPOSURE=4.0\nGAMMA=1.0\nSOFTWARE=x\n\n-Y 8 +X 16\n", rgb},
        {"no FORMAT line", "#?RADIANCE\n\n-Y 8 +X 16\n", rgb},
        {"another program's name", "#?PANORAMA\nFORMAT=32-bit_rle_rgbe\n\n-Y 8 +X 16\n", rgb},
        {"DOS line ends", "#?RADIANCE\r\nFORMAT=32-bit_rle_rgbe\r\n\r\n-Y 8 +X 16\r\n", rgb},
        {"rows from the bottom", "#?RADIANCE\n\n+Y 8 +X 16\n", flippedRows},
        {"columns from the right", "#?RADIANCE\n\n-Y 8 -X 16\n", flippedColumns},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::vector<float>& expected = c.Expected;
        const TRadianceImage image = Decode(c.Header + lines);
        ExpectPixels(image, w, h, expected);
    }
}

TEST(HdrDecodingTest, DamagedFilesRefusedWithTheirCause) {
    const std::string good = HdrFile(16, 8, TestRadiance(16, 8), true);
    const std::string header = HdrHeader(16, 8);
    // One encoded line of 16 pixels: each channel a run of 16 of the same byte.
    const std::string line = std::string{2, 2, 0, 16} + "\x90\x80\x90\x80\x90\x80\x90\x81";
    std::string lines;
    for (int i = 0; i < 8; ++i) lines += line;
    ASSERT_EQ(Failure(header + lines), "");
    // A line whose first channel runs past its end, and one of a dump of no bytes.
    const std::string pastEnd = std::string{2, 2, 0, 16} + "\x90\x80\x81\x80" + "\x90\x80\x90\x80\x90\x81";
    const std::string emptyDump = std::string{2, 2, 0, 16} + std::string(1, '\0') + "\x90\x80\x90\x80\x90\x80\x90\x81";
    const struct {
        const char* Name;
        std::string Bytes, Why;
    } cases[] = {
        {"empty", "", "is empty"},
        {"another kind of file", "P6\n16 8\n255\n", "is not a Radiance .hdr file"},
        {"XYZ", "#?RADIANCE\nFORMAT=32-bit_rle_xyze\n\n-Y 8 +X 16\n",
         "is in CIE XYZ (32-bit_rle_xyze), which is not read"},
        {"unknown format", "#?RADIANCE\nFORMAT=16-bit\n\n-Y 8 +X 16\n", "has an unknown FORMAT: 16-bit"},
        {"header line too long", "#?RADIANCE\n" + std::string(5000, 'A') + "\n\n-Y 8 +X 16\n",
         "has a header line longer than 4096 bytes"},
        {"header cut short", "#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n", "is cut short in its header"},
        {"no resolution", "#?RADIANCE\n\nhello\n", "has no resolution line (such as -Y 512 +X 1024) after its header"},
        {"resolution of words", "#?RADIANCE\n\n-Y eight +X 16\n", "has no resolution line"},
        {"resolution with more", "#?RADIANCE\n\n-Y 8 +X 16 +Z 3\n", "has no resolution line"},
        {"number too long", "#?RADIANCE\n\n-Y 99999999999999999999 +X 16\n", "has no resolution line"},
        {"columns first", "#?RADIANCE\n\n+X 16 -Y 8\n", "has its columns first (+X 16 -Y 8)"},
        {"no pixels", "#?RADIANCE\n\n-Y 0 +X 16\n", "has no pixels"},
        {"too wide", "#?RADIANCE\n\n-Y 8 +X 16385\n", "is too large: 16385 x 8 pixels"},
        {"too high", "#?RADIANCE\n\n-Y 8193 +X 16\n", "is too large: 16 x 8193 pixels"},
        {"too many pixels", "#?RADIANCE\n\n-Y 8192 +X 16384\n", "is too large: 16384 x 8192 pixels"},
        // A claim the bytes cannot hold, refused before its pixels are given memory.
        {"claims more than it holds", "#?RADIANCE\n\n-Y 4096 +X 8192\n" + lines,
         "is cut short: its 8192 x 4096 pixels cannot be in"},
        {"cut in its pixels", good.substr(0, good.size() - 3), "is cut short in its pixels"},
        {"cut in a flat line", HdrFile(16, 8, TestRadiance(16, 8), false).substr(0, header.size() + 8 * 64 - 1),
         "is cut short"},
        {"run past the line", header + pastEnd + lines.substr(line.size()), "has a run past the end of a line"},
        {"dump of no bytes", header + emptyDump + lines.substr(line.size()), "has a run of no bytes"},
        {"line of another length", header + std::string{2, 2, 0, 15} + lines.substr(4),
         "has a run-length encoded line of 15 pixels in an image 16 wide"},
        {"the encoding before Radiance 2",
         header + std::string{'\x80', 0, 0, '\x81', 1, 1, 1, 8} + std::string(8 * 64, '\x80'),
         "uses the run-length encoding before Radiance 2, which is not read"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string why = Failure(c.Bytes);
        EXPECT_TRUE(why.starts_with(c.Why)) << why;
        EXPECT_EQ(why.find('\n'), std::string::npos) << why;
    }
}

void WriteFile(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

TEST(RadianceFileTest, WhatAnEnvironmentsFileMustBe) {
    ScratchDirectory scratch;
    WriteFile(scratch / "wide.hdr", HdrFile(64, 32, TestRadiance(64, 32), true));
    WriteFile(scratch / "square.hdr", HdrFile(32, 32, TestRadiance(32, 32), true));
    WriteFile(scratch / "broken.hdr", "#?RADIANCE\n\n-Y 8 +X 16\n");
    WriteFile(scratch / "text.hdr", "hello");
    WriteFile(scratch / "empty.hdr", "");
    std::filesystem::create_directory(scratch / "folder.hdr");
    // The brightest colour RGBE holds, some 10^38.
    std::string brightest = HdrHeader(16, 8) + std::string(4, '\xff');
    for (int i = 1; i < 16 * 8; ++i) brightest += std::string{'\x80', '\x80', '\x80', '\x81'};
    WriteFile(scratch / "brightest.hdr", brightest);
    std::string why;
    const std::optional<TRadianceImage> image = ReadRadianceFile(scratch / "wide.hdr", why);
    ASSERT_TRUE(image) << why;
    EXPECT_EQ(image->Width, 64);
    ExpectPixels(*image, 64, 32, TestRadiance(64, 32));
    // Taken as at most MaxRadiance, so that what is made of it stays finite.
    const std::optional<TRadianceImage> bright = ReadRadianceFile(scratch / "brightest.hdr", why);
    ASSERT_TRUE(bright) << why;
    EXPECT_EQ(bright->Pixels[0], MaxRadiance);
    EXPECT_EQ(bright->Pixels[3], 1.0f + 1.0f / 256);
    const struct {
        const char* File;
        std::string Why;
    } cases[] = {
        {"square.hdr", "square.hdr: is 32 x 32 pixels, not an equirectangular panorama (twice as wide as high)"},
        {"broken.hdr", "broken.hdr: is cut short: its 16 x 8 pixels cannot be in"},
        {"text.hdr", "text.hdr: is neither a Radiance .hdr nor an OpenEXR file"},
        {"empty.hdr", "empty.hdr: is empty"},
        {"missing.hdr", "missing.hdr: No such file or directory"},
        {"folder.hdr", "folder.hdr: is not a regular file"},
    };
    for (const auto& c : cases) ExpectRefused(scratch / c.File, scratch / c.Why);
}

#ifdef KADRIX_TEST_OPENEXR

TEST(RadianceFileTest, OpenExrFilesOfEachKind) {
    ASSERT_TRUE(OpenExrBuiltIn());
    ScratchDirectory scratch;
    const int w = 32, h = 16;
    const std::vector<float> rgb = TestRadiance(w, h);
    // Half RGBA through the simple interface, scanlines and tiles.
    {
        std::vector<Imf::Rgba> halves(w * h);
        for (int i = 0; i < w * h; ++i) halves[i] = Imf::Rgba(rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2], 1);
        Imf::RgbaOutputFile file((scratch / "half.exr").c_str(), w, h, Imf::WRITE_RGBA);
        file.setFrameBuffer(halves.data(), 1, w);
        file.writePixels(h);
    }
    // Float RGB of a data window that does not begin at the origin, as the full range needs.
    {
        Imf::Header header(Imath::Box2i({0, 0}, {w - 1, h - 1}), Imath::Box2i({10, -5}, {10 + w - 1, -5 + h - 1}));
        for (const char* name : {"R", "G", "B"}) header.channels().insert(name, Imf::Channel(Imf::FLOAT));
        Imf::OutputFile file((scratch / "float.exr").c_str(), header);
        Imf::FrameBuffer frame;
        for (int c = 0; c < 3; ++c)
            frame.insert(std::string(1, "RGB"[c]), Imf::Slice::Make(Imf::FLOAT, rgb.data() + c, header.dataWindow(),
                                                                    3 * sizeof(float), 3 * sizeof(float) * w));
        file.setFrameBuffer(frame);
        file.writePixels(h);
    }
    for (const char* name : {"half.exr", "float.exr"}) {
        SCOPED_TRACE(name);
        std::string why;
        const std::optional<TRadianceImage> image = ReadRadianceFile(scratch / name, why);
        ASSERT_TRUE(image) << why;
        ASSERT_EQ(image->Width, w);
        ASSERT_EQ(image->Height, h);
        for (std::size_t i = 0; i < rgb.size(); ++i)
            // Halves hold 11 bits of mantissa.
            ASSERT_NEAR(image->Pixels[i], rgb[i], std::fabs(rgb[i]) / 1024 + 1e-6f) << i;
    }

    // A file cut short, and a data window far larger than any image taken (claimed, its pixels never
    // written), refused with their line and without a crash.
    std::ifstream in(scratch / "float.exr", std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), {}};
    WriteFile(scratch / "cut.exr", bytes.substr(0, bytes.size() / 2));
    {
        Imf::Header header(Imath::Box2i({0, 0}, {999999, 9}), Imath::Box2i({0, 0}, {999999, 9}));
        header.channels().insert("R", Imf::Channel(Imf::HALF));
        Imf::OutputFile file((scratch / "huge.exr").c_str(), header);
    }
    const struct {
        const char* File;
        const char* Why;
    } cases[] = {
        {"cut.exr", "cut.exr: is a damaged OpenEXR file: "},
        {"huge.exr", "huge.exr: is too large: 1000000 x 10 pixels"},
    };
    for (const auto& c : cases) ExpectRefused(scratch / c.File, scratch / c.Why);
}

#endif

}  // namespace
