/*
 * Splits a peer's address at its first colon and checks the rest by the rules of its scheme,
 * filling just the fields that kind uses. A command is cut into words here, so that it can be
 * started without a shell.
 */
#include "sim/peer_address.h"

#include <charconv>

namespace sim {
namespace {

common::Result<std::vector<std::string>> SplitCommand(std::string_view text) {
    std::vector<std::string> words;
    std::string word;
    bool inWord = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == ' ' || c == '\t') {
            // A word is stored when a blank ends it, so runs of blanks add nothing; the clear
            // gives the moved-from string a known state.
            if (inWord) words.push_back(std::move(word));
            word.clear();
            inWord = false;
            continue;
        }
        // Set for an opening quote as well, so '' yields an empty word.
        inWord = true;
        if (c != '\'' && c != '"') {
            word += c;
            continue;
        }
        // Just the same quote character closes, so the other kind is plain text inside. Quoted
        // parts join what touches them: a"b c"d is the one word "ab cd".
        const std::size_t close = text.find(c, i + 1);
        if (close == std::string_view::npos) return common::Failure(std::string("a ") + c + " is not closed");
        word.append(text.substr(i + 1, close - i - 1));
        i = close;
    }
    if (inWord) words.push_back(std::move(word));
    if (words.empty()) return common::Failure("no command");
    return words;
}

bool ValidPort(std::string_view text) {
    unsigned port = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), port);
    return !text.empty() && ec == std::errc{} && end == text.data() + text.size() && port >= 1 && port <= 65535;
}

}  // namespace

common::Result<PeerAddress> ParsePeerAddress(std::string_view text) {
    PeerAddress peer;
    peer.text = std::string(text);
    const std::size_t colon = text.find(':');
    const std::string_view scheme = text.substr(0, colon);
    const std::string_view rest = colon == std::string_view::npos ? std::string_view{} : text.substr(colon + 1);
    if (scheme == "unix" && !rest.empty()) {
        peer.path = std::string(rest);
        return peer;
    }
    if (scheme == "tcp") {
        // The last colon splits off the port, so a host may hold colons: "::1:5000" gives "::1"
        // and "5000". An empty host is refused.
        const std::size_t last = rest.rfind(':');
        if (last == std::string_view::npos || last == 0 || !ValidPort(rest.substr(last + 1)))
            return common::Failure("expected tcp:HOST:PORT, PORT 1 to 65535");
        peer.kind = PeerAddress::Kind::Tcp;
        peer.host = std::string(rest.substr(0, last));
        peer.port = std::string(rest.substr(last + 1));
        return peer;
    }
    if (scheme == "exec") {
        common::Result<std::vector<std::string>> argv = SplitCommand(rest);
        if (!argv) return common::Failure("expected exec:COMMAND: " + argv.error());
        peer.kind = PeerAddress::Kind::Exec;
        peer.argv = std::move(*argv);
        return peer;
    }
    return common::Failure("expected unix:PATH, tcp:HOST:PORT or exec:COMMAND");
}

}  // namespace sim
