// The cache of prefiltered environments: a round trip, damaged or foreign cache files passed over,
// where the cache is, and EnvironmentFor taking a file's environment from it, making it where it is
// missing or damaged, and not taking it for a changed file.
#include "EnvironmentCache.h"
#include "EnvironmentSource.h"
#include "RadianceFiles.h"
#include "ScratchDirectory.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

namespace {

using namespace kadrix::testing;

// The scale makes environments tell apart: two images of one size with different scales hold
// proportional radiance, so a test can see which of them an environment was prefiltered from.
TRadianceImage Image(int width, int height, float scale) {
    TRadianceImage image;
    image.Width = width;
    image.Height = height;
    image.Pixels = TestRadiance(width, height);
    for (float& p : image.Pixels) p *= scale;
    return image;
}

// Compares exactly, with no tolerance. A failed ASSERT here leaves only this helper, not the test
// that called it, so the test goes on to its next line.
void ExpectSame(const TPrefilteredEnvironment& a, const TPrefilteredEnvironment& b) {
    // Checked first, since the loop indexes both lists by the levels of a.
    ASSERT_EQ(a.Specular.size(), b.Specular.size());
    for (std::size_t level = 0; level < a.Specular.size(); ++level) {
        ASSERT_EQ(a.Specular[level].Size, b.Specular[level].Size);
        for (int face = 0; face < 6; ++face) ASSERT_EQ(a.Specular[level].Faces[face], b.Specular[level].Faces[face]);
    }
    EXPECT_EQ(a.Diffuse, b.Diffuse);
}

// A file that is missing or cannot be opened gives an empty string, not an error. Binary mode
// keeps every byte as it is on disk.
std::string Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Replaces whatever the file held. The stream is a temporary, so it is flushed and closed by the
// end of the statement and the next reader finds the bytes on disk.
void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// The names in a folder, sorted.
std::vector<std::string> Names(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code error;
    // With the error code given, a folder that cannot be opened yields an empty list instead of an
    // exception.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        names.push_back(entry.path().filename().string());
    // Directory iteration has no set order, so a comparison with an expected list needs the sort.
    std::sort(names.begin(), names.end());
    return names;
}

// Sets an environment variable for the length of a scope and then puts back what was there, so
// that one case or test does not leak into the next, even where an ASSERT returns early.
class TEnvironment {
public:
    TEnvironment(const char* name, const char* value) : name_(name) {
        // Copied into a string, because the pointer from getenv may not outlive the setenv or
        // unsetenv that follows.
        if (const char* old = getenv(name)) old_ = old;
        // A null value removes the variable, which is a different case from an empty one.
        value ? setenv(name, value, 1) : unsetenv(name);
    }
    // An empty optional means the variable was not set before, so it is removed again rather than
    // left empty.
    ~TEnvironment() { old_ ? setenv(name_, old_->c_str(), 1) : unsetenv(name_); }

private:
    // Held, not copied: the name has to outlive the object, as the string literals passed here do.
    const char* name_;
    std::optional<std::string> old_;
};

// The last two fields, base size 8 and 4 levels, have to agree with the environment stored under
// the key, hence Prefilter(..., 8, 4) in the tests that write with it.
const TEnvironmentKey Key{"/somewhere/sky.hdr", 1234, 5678, 8, 4};

TEST(EnvironmentCacheTest, RoundTrip) {
    ScratchDirectory scratch;
    const TPrefilteredEnvironment environment = Prefilter(Image(32, 16, 1), 8, 4);
    // Neither folder exists yet, so the write has to make both.
    const std::string file = scratch / "deeper/folders/environment.bin";
    ASSERT_TRUE(WriteCachedEnvironment(file, Key, environment));
    const std::optional<TPrefilteredEnvironment> read = ReadCachedEnvironment(file, Key);
    ASSERT_TRUE(read);
    ExpectSame(*read, environment);
    // Written whole under another name and renamed: nothing else is left beside it.
    EXPECT_EQ(Names(scratch / "deeper/folders"), std::vector<std::string>{"environment.bin"});
    // An environment of other sizes than its key's is not written.
    EXPECT_FALSE(WriteCachedEnvironment(scratch / "other.bin", TEnvironmentKey{Key.Path, 1, 2, 16, 4}, environment));
}

TEST(EnvironmentCacheTest, DamagedOrForeignFilesPassedOver) {
    ScratchDirectory scratch;
    const std::string file = scratch / "environment.bin";
    ASSERT_TRUE(WriteCachedEnvironment(file, Key, Prefilter(Image(32, 16, 1), 8, 4)));
    const std::string good = Bytes(file);
    std::string flipped = good;
    // Changes one bit and leaves the length as it was, so a check of the file's size alone would
    // not notice.
    flipped[good.size() / 2] ^= 0x40;
    std::string magic = good;
    magic[0] = 'X';
    // Each case departs from the good pair of file and key in one way: the first six damage the
    // bytes under the right key, the rest keep the bytes whole and ask with a key that differs in
    // one field.
    const struct {
        const char* Name;
        std::string Bytes;
        TEnvironmentKey Key;
    } cases[] = {
        {"empty", "", Key},
        {"cut in half", good.substr(0, good.size() / 2), Key},
        {"a byte short", good.substr(0, good.size() - 1), Key},
        {"a byte more", good + "x", Key},
        {"a value changed", flipped, Key},
        {"another magic", magic, Key},
        {"of another file", good, TEnvironmentKey{"/somewhere/else.hdr", 1234, 5678, 8, 4}},
        {"of the file at another size", good, TEnvironmentKey{Key.Path, 1235, 5678, 8, 4}},
        {"of the file changed since", good, TEnvironmentKey{Key.Path, 1234, 5679, 8, 4}},
        {"of other levels", good, TEnvironmentKey{Key.Path, 1234, 5678, 8, 3}},
        {"of another base size", good, TEnvironmentKey{Key.Path, 1234, 5678, 16, 4}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        WriteBytes(file, c.Bytes);
        EXPECT_FALSE(ReadCachedEnvironment(file, c.Key));
    }
    EXPECT_FALSE(ReadCachedEnvironment(scratch / "missing.bin", Key));
    // The path of a folder, not of a file.
    EXPECT_FALSE(ReadCachedEnvironment(scratch.Path(), Key));
}

TEST(EnvironmentCacheTest, WhereTheCacheIs) {
    // In the first two columns nullptr stands for a variable that is not set. An empty Folder
    // means there is no place for a cache, as with no HOME or a relative one.
    const struct {
        const char *Cache, *Home, *Folder;
    } cases[] = {
        {"/var/cache/me", "/home/me", "/var/cache/me/kadrix-view"},
        // A relative XDG_CACHE_HOME is to be ignored.
        {"cache", "/home/me", "/home/me/.cache/kadrix-view"},
        {"", "/home/me", "/home/me/.cache/kadrix-view"},
        {nullptr, "/home/me", "/home/me/.cache/kadrix-view"},
        {nullptr, nullptr, ""},
        {nullptr, "somewhere", ""},
    };
    for (const auto& c : cases) {
        // A null pointer must not reach std::string, so an unset variable is shown as "(none)".
        SCOPED_TRACE(std::string(c.Cache ? c.Cache : "(none)") + " " + (c.Home ? c.Home : "(none)"));
        // Both are restored at the end of each pass, so no case sees the variables of the one
        // before.
        const TEnvironment cache("XDG_CACHE_HOME", c.Cache), home("HOME", c.Home);
        EXPECT_EQ(EnvironmentCacheFolder(), c.Folder);
    }
    // The file's name is of the whole key.
    const std::string name = EnvironmentCacheFile("/c", Key);
    EXPECT_TRUE(name.starts_with("/c/environment-")) << name;
    // Each key differs from Key in a single field, so a name that left any one of the five out
    // would fail here.
    for (const TEnvironmentKey& other :
         {TEnvironmentKey{"/somewhere/sky2.hdr", 1234, 5678, 8, 4}, TEnvironmentKey{Key.Path, 1, 5678, 8, 4},
          TEnvironmentKey{Key.Path, 1234, 1, 8, 4}, TEnvironmentKey{Key.Path, 1234, 5678, 4, 4},
          TEnvironmentKey{Key.Path, 1234, 5678, 8, 5}})
        EXPECT_NE(EnvironmentCacheFile("/c", other), name);
}

TEST(EnvironmentCacheTest, OnlyTheMostRecentAreKept) {
    ScratchDirectory scratch;
    const TPrefilteredEnvironment environment = Prefilter(Image(16, 8, 1), 4, 2);
    std::string last;
    // Twelve paths make twelve keys and so twelve file names. The test removes nothing itself:
    // with eight left at the end, four have gone in the course of these calls.
    for (int i = 0; i < 12; ++i) {
        const TEnvironmentKey key{"/sky" + std::to_string(i) + ".hdr", 1, 2, 4, 2};
        last = EnvironmentCacheFile(scratch.Path(), key);
        ASSERT_TRUE(WriteCachedEnvironment(last, key, environment));
    }
    EXPECT_EQ(Names(scratch.Path()).size(), 8u);
    // The file written last must not be among those removed.
    EXPECT_TRUE(std::filesystem::exists(last));
}

TEST(EnvironmentCacheTest, EnvironmentForTakesTheCache) {
    ScratchDirectory scratch;
    // The string behind c_str() lasts only for this statement, which is enough because setenv
    // copies the value.
    const TEnvironment cache("XDG_CACHE_HOME", (scratch / "cache").c_str());
    const std::string sky = scratch / "sky.hdr";
    WriteBytes(sky, HdrFile(64, 32, TestRadiance(64, 32), true));

    // Made, and kept.
    std::string why;
    const std::optional<TPrefilteredEnvironment> first = EnvironmentFor(sky, why);
    ASSERT_TRUE(first) << why;
    ASSERT_EQ(first->Specular.size(), std::size_t{EnvironmentLevels});
    EXPECT_EQ(first->Specular[0].Size, FileBaseSize);
    // The key is taken from the file as it is on disk, so it has to be made anew once the file
    // changes.
    const std::optional<TEnvironmentKey> key = EnvironmentKey(sky, FileBaseSize, EnvironmentLevels);
    ASSERT_TRUE(key);
    const std::string cacheFile = EnvironmentCacheFile(scratch / "cache/kadrix-view", *key);
    ASSERT_TRUE(ReadCachedEnvironment(cacheFile, *key));
    ExpectSame(*ReadCachedEnvironment(cacheFile, *key), *first);

    // Taken from the cache: an environment put there under the file's key is what comes back, by a
    // relative name of the file too.
    const TPrefilteredEnvironment marker = Prefilter(Image(64, 32, 3), FileBaseSize, EnvironmentLevels);
    ASSERT_TRUE(WriteCachedEnvironment(cacheFile, *key, marker));
    ExpectSame(*EnvironmentFor(sky, why), marker);
    const std::filesystem::path here = std::filesystem::current_path();
    // The working directory belongs to the whole process. It is put back before the ASSERT below,
    // which could otherwise return with it still changed.
    std::filesystem::current_path(scratch.Path());
    const std::optional<TPrefilteredEnvironment> relative = EnvironmentFor("sky.hdr", why);
    std::filesystem::current_path(here);
    ASSERT_TRUE(relative) << why;
    ExpectSame(*relative, marker);

    // A damaged cache file is made again.
    WriteBytes(cacheFile, "damaged");
    // Equal to first and not to marker: the environment was made from the file again. The next
    // line checks that it also replaced the damaged cache file.
    ExpectSame(*EnvironmentFor(sky, why), *first);
    ExpectSame(*ReadCachedEnvironment(cacheFile, *key), *first);

    // A changed file is not taken for the one the cache holds.
    WriteBytes(sky, HdrFile(128, 64, TestRadiance(128, 64), false));
    const std::optional<TPrefilteredEnvironment> changed = EnvironmentFor(sky, why);
    ASSERT_TRUE(changed) << why;
    EXPECT_NE(changed->Diffuse, first->Diffuse);
}

TEST(EnvironmentCacheTest, EnvironmentForWithoutACache) {
    ScratchDirectory scratch;
    const std::string sky = scratch / "sky.hdr";
    WriteBytes(sky, HdrFile(64, 32, TestRadiance(64, 32), true));
    // A cache that cannot be made (its folder's place a file) is no failure.
    WriteBytes(scratch / "file", "");
    // The cache folder would lie inside a regular file, where no folder can be made.
    const TEnvironment cache("XDG_CACHE_HOME", (scratch / "file").c_str());
    std::string why;
    EXPECT_TRUE(EnvironmentFor(sky, why)) << why;
    // A file that is no radiance image is refused with its line; the studio needs no file.
    EXPECT_FALSE(EnvironmentFor(scratch / "missing.hdr", why));
    // The slash binds only the scratch folder to one literal, so the expected line is the full
    // path followed by the system's message.
    EXPECT_EQ(why, scratch / "missing.hdr: No such file or directory");
    const std::optional<TPrefilteredEnvironment> studio = EnvironmentFor("", why);
    ASSERT_TRUE(studio);
    EXPECT_EQ(studio->Specular.size(), std::size_t{EnvironmentLevels});
    EXPECT_EQ(studio->Specular[0].Size, StudioBaseSize);
}

}  // namespace
