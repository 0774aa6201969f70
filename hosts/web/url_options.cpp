/*
 * Turns a URL's query into options: it is cut at each '&', each piece at its first '=', and only
 * then decoded. Known names go to parse_shared or parse_switch, which either set the option or
 * fill in an error and leave the option as it was.
 */
#include "hosts/web/url_options.h"

namespace {

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// "mute", "mute=1", "mute=true": on; "mute=0", "mute=false": off.
bool parse_switch(const std::string& name, bool has_value, const std::string& value, bool* out, std::string* error) {
    if (!has_value || value == "1" || value == "true") {
        *out = true;
        return true;
    }
    if (value == "0" || value == "false") {
        *out = false;
        return true;
    }
    *error = name + " takes no value, 1 or 0, not \"" + value + "\"";
    return false;
}

// Through the command line's own parser; its message is about "--NAME".
bool parse_shared(const std::string& name, const std::string& value, HostOptions* options, std::string* error) {
    // Parses into a copy and takes over only the named field, so nothing else the parser sets
    // reaches the caller's options.
    HostOptions parsed = *options;
    if (parse_host_options({"--" + name, value}, &parsed, error)) {
        if (name == "seed") {
            options->seed = parsed.seed;
            options->seed_given = true;
        } else {
            options->random = parsed.random;
        }
        return true;
    }
    // The message then names the parameter as it stands in the URL.
    if (error->rfind("--", 0) == 0) error->erase(0, 2);
    return false;
}

}  // namespace

std::string url_decode(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '+') {
            out += ' ';
        } else if (c == '%' && i + 2 < text.size() && hex_digit(text[i + 1]) >= 0 && hex_digit(text[i + 2]) >= 0) {
            // "%2C" gives 2 * 16 + 12 = 44, a comma. The size check above keeps a cut-off "%2" at
            // the end as plain text.
            out += static_cast<char>(hex_digit(text[i + 1]) * 16 + hex_digit(text[i + 2]));
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

WebOptions parse_url_options(const std::string& query, std::vector<std::string>* errors) {
    WebOptions options;
    std::size_t start = !query.empty() && query[0] == '?' ? 1 : 0;
    // After the last piece, end is the query's size and start one more, which ends the loop.
    while (start <= query.size()) {
        std::size_t end = query.find('&', start);
        if (end == std::string::npos) end = query.size();
        const std::string piece = query.substr(start, end - start);
        start = end + 1;
        if (piece.empty()) continue;
        const std::size_t equals = piece.find('=');
        const bool has_value = equals != std::string::npos;
        // Decoding after the cut keeps an escaped '&' or '=' inside its name or value. Without a
        // '=', equals is npos and the whole piece is the name.
        const std::string name = url_decode(piece.substr(0, equals));
        const std::string value = has_value ? url_decode(piece.substr(equals + 1)) : std::string();
        std::string error;
        bool ok = true;
        if (name == "seed" || name == "random")
            ok = parse_shared(name, value, &options.host, &error);
        else if (name == "mute")
            ok = parse_switch(name, has_value, value, &options.mute, &error);
        else if (name == "verbose")
            ok = parse_switch(name, has_value, value, &options.verbose, &error);
        else if (name == "trace")
            ok = parse_switch(name, has_value, value, &options.trace, &error);
        if (!ok && errors) errors->push_back(error);
    }
    return options;
}
