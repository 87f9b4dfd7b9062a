#include "CommandLine.h"

#include "OptionHelp.h"
#include "OptionTable.h"

#include <getopt.h>

#include <vector>

namespace {

// getopt_long's answer for an option without a short name: this plus its place in the table.
constexpr int LongOnly = 256;

TCommandLine Fail(const std::string& what) {
    TCommandLine result;
    result.ExitStatus = 2;
    result.Error = "kadrix-view: " + what + " (see kadrix-view --help)\n";
    return result;
}

// getopt_long's description of the table: its long options, ended by a zero one, and its short
// ones, led by ':' so that a missing value is told from an unknown option.
struct TGetoptOptions {
    std::vector<option> Long;
    std::string Short = ":";
};

TGetoptOptions GetoptOptions() {
    TGetoptOptions options;
    const auto table = OptionTable();
    for (std::size_t i = 0; i < table.size(); ++i) {
        const TOption& entry = table[i];
        const int has = entry.Argument != nullptr ? required_argument : no_argument;
        options.Long.push_back(
            {entry.Long, has, nullptr, entry.Short != 0 ? entry.Short : LongOnly + static_cast<int>(i)});
        if (entry.Short != 0) options.Short += std::string(1, entry.Short) + (entry.Argument != nullptr ? ":" : "");
    }
    options.Long.push_back({nullptr, 0, nullptr, 0});
    return options;
}

// The table's option that getopt_long answered with choice.
const TOption* Chosen(int choice) {
    const auto table = OptionTable();
    if (choice >= LongOnly)
        return static_cast<std::size_t>(choice - LongOnly) < table.size() ? &table[choice - LongOnly] : nullptr;
    for (const TOption& entry : table)
        if (entry.Short == choice) return &entry;
    return nullptr;
}

// What getopt_long found wrong with the option it has just read.
std::string Mistake(int choice, char** argv) {
    const std::string given = argv[optind - 1];
    if (choice == ':') return "option '" + given + "' needs a value";
    // A switch given a value ("--spin=3") is named by the table, as it may be shortened.
    const TOption* option = optopt != 0 && given.starts_with("--") ? Chosen(optopt) : nullptr;
    if (option != nullptr) return "option '--" + std::string(option->Long) + "' takes no value";
    // A short option is named by its letter; a long one by the word as given.
    const std::string unknown = optopt != 0 ? std::string("-") + static_cast<char>(optopt) : given;
    return "unknown option '" + unknown + "'";
}

// Reads the options into read, wherever they stand among the files, up to an answer (--help or
// --version) or the first mistake: "" or the mistake. getopt_long moves the files after the options
// and leaves optind at the first of them.
std::string ReadOptions(int argc, char** argv, TOptionsRead& read) {
    static const TGetoptOptions options = GetoptOptions();
    // The messages are the program's own, one line each; a 0 makes getopt start afresh.
    opterr = 0;
    optind = 0;
    for (int choice; (choice = getopt_long(argc, argv, options.Short.c_str(), options.Long.data(), nullptr)) != -1;) {
        const TOption* option = Chosen(choice);
        if (option == nullptr) return Mistake(choice, argv);
        const std::string mistake = option->Take(read, optarg != nullptr ? optarg : "");
        if (!mistake.empty() || read.Answer != TOptionsRead::TAnswer::None) return mistake;
    }
    return "";
}

// What the options make together with the files given: "" or the mistake.
std::string CheckCombinations(const TOptionsRead& read, const std::vector<std::string>& files) {
    const bool picture = !read.Options.Output.empty();
    if (picture && files.size() > 1 && !read.Options.Info)
        return "a picture is of one FILE only, but '" + files[1] + "' follows it";
    if (read.Thumbnail && !picture) return "a --thumbnail is a picture: give it an --output";
    if (read.Options.Info && picture) return "--info prints figures, not a picture: give it no --output";
    return "";
}

// --help's text or the version, on stdout.
TCommandLine Answer(TOptionsRead::TAnswer answer) {
    TCommandLine result;
    result.Out =
        answer == TOptionsRead::TAnswer::Help ? UsageText() : std::string("kadrix-view ") + KADRIX_VERSION + "\n";
    return result;
}

// A command line without a FILE: the usage, on stderr.
TCommandLine NoFile() {
    TCommandLine result;
    result.ExitStatus = 2;
    result.Error = UsageText();
    return result;
}

}  // namespace

TCommandLine ParseCommandLine(int argc, char** argv) {
    TOptionsRead read;
    if (const std::string mistake = ReadOptions(argc, argv, read); !mistake.empty()) return Fail(mistake);
    if (read.Answer != TOptionsRead::TAnswer::None) return Answer(read.Answer);
    const std::vector<std::string> files(argv + optind, argv + argc);
    if (files.empty()) return NoFile();
    if (const std::string mistake = CheckCombinations(read, files); !mistake.empty()) return Fail(mistake);
    read.Options.Files = files;
    read.Options.File = files.front();
    TCommandLine result;
    result.Options = read.Options;
    return result;
}
