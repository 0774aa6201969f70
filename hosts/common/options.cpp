/*
 * Reads the command line into a HostOptions and then applies it to the engine's shared objects.
 * parse_host_options splits names from values and leaves the checking of numbers to the small
 * parsers above it. A host that wants a replayable run calls draw_seed_if_missing between parsing
 * and configure_engine, since the latter uses the seed only when seed_given is set.
 */
#include "hosts/common/options.h"

#include <cerrno>
#include <cstdlib>
#include <random>
#include <utility>

#include "app/game_settings.h"
#include "engine/director.h"
#include "engine/random_source.h"
#include "engine/settings_store.h"
#include "engine/texture_cache.h"
#include "hosts/common/asset_folder.h"

bool parse_whole_number(const std::string& text, std::uint64_t max, std::uint64_t* out) {
    // The largest 64-bit value has 20 digits. Longer text is refused even if it is only leading
    // zeros.
    if (text.empty() || text.size() > 20) return false;
    std::uint64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        const std::uint64_t digit = static_cast<std::uint64_t>(c - '0');
        // Tests value * 10 + digit > max without computing it, so nothing can overflow. With max
        // 16384 and value 1638, digit 4 passes (1638 > 1638 is false) and digit 5 fails (1638 >
        // 1637). The first test keeps max - digit from wrapping below zero.
        if (digit > max || value > (max - digit) / 10) return false;
        value = value * 10 + digit;
    }
    *out = value;
    return true;
}

namespace {

bool parse_random(const std::string& text, std::vector<std::uint32_t>* out) {
    std::vector<std::uint32_t> values;
    std::size_t start = 0;
    // Every piece between commas must be a number, so "1,,2", a trailing comma and empty text all
    // fail. The values are gathered locally, and the caller's list changes only on success.
    while (true) {
        const std::size_t comma = text.find(',', start);
        const std::string word = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        std::uint64_t value = 0;
        if (!parse_whole_number(word, 0xffffffffu, &value)) return false;
        values.push_back(static_cast<std::uint32_t>(value));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    *out = values;
    return true;
}

constexpr std::uint64_t kMaxWindowSide = 16384;

bool parse_window(const std::string& text, eng::Size* out) {
    // Splits at the first x; in "800x600x2" the second part is "600x2", which fails as a number.
    const std::size_t x = text.find('x');
    if (x == std::string::npos) return false;
    std::uint64_t w = 0, h = 0;
    if (!parse_whole_number(text.substr(0, x), kMaxWindowSide, &w) ||
        !parse_whole_number(text.substr(x + 1), kMaxWindowSide, &h) || w == 0 || h == 0) {
        return false;
    }
    *out = eng::Size(static_cast<float>(w), static_cast<float>(h));
    return true;
}

}  // namespace

bool parse_host_options(const std::vector<std::string>& args, HostOptions* out, std::string* error) {
    // Options are collected in a local copy, so a failed parse leaves the caller's as they were.
    // When an option is repeated, the last one wins.
    HostOptions options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i];
        std::string value;
        bool has_value = false;
        const std::size_t equals = name.find('=');
        // Only the first equals sign splits, so "--store=a=b" keeps "a=b" as its value. has_value
        // is kept apart from the text, so that "--store=" counts as an empty value and doesn't
        // swallow the next argument.
        if (name.rfind("--", 0) == 0 && equals != std::string::npos) {
            value = name.substr(equals + 1);
            name = name.substr(0, equals);
            has_value = true;
        }
        if (name == "--help" || name == "-h") {
            options.help = true;
            continue;
        }
        const bool takes_value = name == "--seed" || name == "--random" || name == "--window" || name == "--store" ||
                                 name == "--assets" || name == "--script";
        if (!takes_value) {
            *error = "unknown option \"" + args[i] + "\"";
            return false;
        }
        if (!has_value) {
            if (i + 1 >= args.size()) {
                *error = name + " needs a value";
                return false;
            }
            // Moves the loop past the value, so it isn't read as an option itself.
            value = args[++i];
        }
        if (name == "--seed") {
            if (!parse_whole_number(value, ~std::uint64_t{0}, &options.seed)) {
                *error = "--seed takes a whole number from 0 to 18446744073709551615, not \"" + value + "\"";
                return false;
            }
            options.seed_given = true;
        } else if (name == "--random") {
            if (!parse_random(value, &options.random)) {
                *error = "--random takes comma-separated whole numbers from 0 to 4294967295, not \"" + value + "\"";
                return false;
            }
        } else if (name == "--window") {
            if (!parse_window(value, &options.window)) {
                *error = "--window takes WIDTHxHEIGHT, each from 1 to 16384, not \"" + value + "\"";
                return false;
            }
        } else if (value.empty()) {
            *error = name + " needs a value";
            return false;
        } else if (name == "--store") {
            options.store = value;
        } else if (name == "--assets") {
            options.assets = value;
        } else {
            // Only --script can get here, because takes_value has turned away all other names.
            options.script = value;
            options.script_given = true;
        }
    }
    *out = options;
    return true;
}

std::string host_options_usage(const std::string& program) {
    return "Usage: " + program +
           " [options]\n"
           "  --seed N            seed of the game's random source\n"
           "  --random V1,V2,...  exact 32-bit values drawn first, in order; seeded draws follow\n"
           "  --window WxH        window size in pixels (default 1024x768)\n"
           "  --store PATH        settings file (default " +
           eng::SettingsStore::default_path() +
           ")\n"
           "  --assets DIR        folder searched for assets before the game's own,\n"
           "                      " +
           game_assets_dir() +
           "\n"
           "  --script FILE       script to run, - for standard input\n"
           "  --help              this text\n";
}

// Setting seed_given makes the drawn seed count as a chosen one from here on, so a second call
// draws nothing and returns false.
bool draw_seed_if_missing(HostOptions* options) {
    if (options->seed_given) return false;
    options->seed = std::random_device{}();
    options->seed_given = true;
    return true;
}

std::string seed_line(const std::string& program, std::uint64_t seed) {
    return program + ": seed " + std::to_string(seed);
}

void configure_engine(const HostOptions& options, std::unique_ptr<eng::SettingsStorage> storage) {
    eng::Director::instance().set_window_size(options.window);

    eng::Assets& assets = eng::Assets::instance();
    std::vector<std::string> folders;
    // The chosen folder goes in front so that its files are found before the game's own. The
    // manifest below is read from the game's folder by its full path, whichever folder was chosen.
    if (!options.assets.empty()) folders.push_back(options.assets);
    folders.push_back(game_assets_dir());
    assets.set_search_paths(folders);
    assets.load_manifest(game_assets_dir() + "/manifest.txt");

    // Storage brought by the host wins over options.store, which is then ignored.
    if (storage)
        open_game_settings(std::move(storage));
    else
        open_game_settings(options.store.empty() ? eng::SettingsStore::default_path() : options.store);

    eng::RandomSource& random = eng::RandomSource::instance();
    if (options.seed_given) {
        random.seed(options.seed);
    } else {
        random.seed_from_system();
    }
    // With no listed values the script isn't touched, and draws come from the seed alone.
    if (!options.random.empty()) random.script(options.random);
}
