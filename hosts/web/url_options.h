#pragma once
// The page's options, from its URL's query: "?seed=7&random=3,1&mute&trace".
//   seed=N          the game's random seed (0 to 2^64-1); else one is drawn
//   random=V1,V2    exact 32-bit values the game draws first
//   mute            start without sound (also mute=1; mute=0 is sound)
//   verbose         the game's debug log on the console too
//   trace           the headless runner's trace lines on the console
// Seed and random are read by the same code as the hosts' command lines.
// A parameter with a bad value is named in one message and keeps its
// default; parameters of other names are left alone (a link may carry
// some of its own).
#include <string>
#include <vector>

#include "hosts/common/options.h"

struct WebOptions {
    HostOptions host;
    bool mute = false;
    bool verbose = false;
    bool trace = false;
};

// The options a query gives ("?" in front or not), and one line for each
// parameter whose value is bad.
WebOptions parse_url_options(const std::string& query, std::vector<std::string>* errors);

// A query string's piece with its escapes undone: "%2C" is ',', '+' a space;
// a '%' not followed by two hex digits stays as it is.
std::string url_decode(const std::string& text);
