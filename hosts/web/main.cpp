// defuse in a web page: the page (page/page.js) loads the site's assets
// into the memory file system, then runs this; the game goes on in the
// browser's animation frames after main returns.
#include <cstdlib>
#include <string>
#include <vector>

#include "hosts/web/browser.h"
#include "hosts/web/console_log.h"
#include "hosts/web/url_options.h"
#include "hosts/web/web_host.h"

int main() {
    char* query = web_query_string();
    const std::string text = query ? query : "";
    std::free(query);
    std::vector<std::string> errors;
    WebOptions options = parse_url_options(text, &errors);
    for (const std::string& error : errors)
        console_line(ConsoleLevel::error, "defuse: bad URL parameter: " + error + "; the game starts without it");

    // A run can always be replayed: it says which seed it plays, given or
    // drawn.
    draw_seed_if_missing(&options.host);
    console_line(ConsoleLevel::info, seed_line("defuse", options.host.seed));

    static WebHost host(options);
    host.start();
    return 0;
}
