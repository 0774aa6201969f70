#pragma once
// Command-line options shared by the game's hosts, the seed every run is
// replayed by, and how they set up the engine before the game starts.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/geometry.h"
#include "engine/settings_storage.h"

struct HostOptions {
    bool seed_given = false;
    std::uint64_t seed = 0;
    std::vector<std::uint32_t> random;  // drawn first, in order
    eng::Size window{1024.f, 768.f};
    std::string store;   // empty: the settings store's default location
    std::string assets;  // empty: the game's own asset folder only
    bool script_given = false;
    std::string script;  // "-": standard input
    bool help = false;
};

// Decimal digits only, from 0 to max.
bool parse_whole_number(const std::string& text, std::uint64_t max, std::uint64_t* out);

// Accepts "--name value" and "--name=value". False with a message on an
// unknown option, a missing value or a value out of range.
bool parse_host_options(const std::vector<std::string>& args, HostOptions* out, std::string* error);

// The options' usage text for a program name.
std::string host_options_usage(const std::string& program);

// Without --seed, draws one from the system, so that every run can be
// replayed; true when it drew one, which the program then prints
// (seed_line) before the game starts.
bool draw_seed_if_missing(HostOptions* options);
// "PROGRAM: seed N"
std::string seed_line(const std::string& program, std::uint64_t seed);

// Window size, asset folders (the chosen one first, then the game's own,
// asset_folder.h) with the game's own manifest, the settings store, and
// random source (seed, then the scripted values). The store is opened over
// storage when the host brings its own (a web page's), else over the
// settings file.
void configure_engine(const HostOptions& options, std::unique_ptr<eng::SettingsStorage> storage = nullptr);
