/*
 * Turns the settings text into a BoardSettings and works out what a given exchange runs with. Each
 * item is looked up in one key table, whose parse function either writes the value into the
 * settings at once or, when the value ends in a term, is stored with it as a scripted item.
 * Scripted values are tried out while parsing, so applying them later needs no error path. At each
 * exchange the items whose term holds are laid over a copy of the plain settings; random terms
 * depend on the seed, the item's place in the script and the exchange number, with no state kept
 * between calls.
 */
#include "sim/board_settings.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <utility>

namespace sim {
namespace {

// The whole text must be a number: a sign, a space or trailing characters make it fail, and so
// does a value too large for the type. A bare "0x" stays decimal and fails at the x. `value` may
// already be written when the range check fails, so callers use it on success alone.
bool ParseUnsigned(std::string_view text, unsigned long maxValue, unsigned long& value) {
    int base = 10;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        text.remove_prefix(2);
        base = 16;
    }
    if (text.empty()) return false;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    return ec == std::errc{} && end == text.data() + text.size() && value <= maxValue;
}

// `maxValue` must fit in T, or the cast would cut the number. `out` keeps its old value on
// failure.
template <typename T>
bool ParseNumber(std::string_view text, unsigned long maxValue, T& out) {
    unsigned long value = 0;
    if (!ParseUnsigned(text, maxValue, value)) return false;
    out = static_cast<T>(value);
    return true;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Shorter IDs are padded with zero bytes: "AB" gives 0x41, 0x42 and four zeros, as does
// "hex:4142". A failure can leave `id` partly written, so the settings must then be dropped, as
// ParseBoardSettings does.
bool ParseId(std::string_view text, std::array<std::uint8_t, 6>& id) {
    id.fill(0);
    constexpr std::string_view hexPrefix = "hex:";
    if (text.substr(0, hexPrefix.size()) != hexPrefix) {
        if (text.size() > id.size()) return false;
        for (std::size_t i = 0; i < text.size(); ++i) id[i] = static_cast<std::uint8_t>(text[i]);
        return true;
    }
    text.remove_prefix(hexPrefix.size());
    // Two digits make a byte, so 12 digits fill the six bytes and an odd count is refused.
    if (text.size() < 2 || text.size() > 12 || text.size() % 2 != 0) return false;
    for (std::size_t i = 0; i < text.size(); i += 2) {
        const int high = HexDigit(text[i]);
        const int low = HexDigit(text[i + 1]);
        if (high < 0 || low < 0) return false;
        id[i / 2] = static_cast<std::uint8_t>(high * 16 + low);
    }
    return true;
}

// The words a key takes as its value, each with what it sets.
template <typename Mode>
using Names = std::pair<std::string_view, Mode>;

constexpr Names<ReplyMode> kReplyNames[] = {
    {"full", ReplyMode::Full}, {"short", ReplyMode::Short}, {"none", ReplyMode::None}};
constexpr Names<WriteMode> kWriteNames[] = {
    {"ok", WriteMode::Ok}, {"refuse", WriteMode::Refuse}, {"timeout", WriteMode::Timeout}};

// One word stands for both flags, so applying "refuse" also clears an earlier "unreadable", and
// "ok" clears both.
struct EepromFaults {
    bool refuse = false;
    bool unreadable = false;
};
constexpr Names<EepromFaults> kEepromNames[] = {
    {"ok", {}}, {"refuse", {.refuse = true}}, {"unreadable", {.unreadable = true}}};

constexpr std::string_view kNoAck = "none";
constexpr unsigned long kMaxDelayMs = 60000;

// Words match exactly, case included; `mode` is left alone when none does.
template <typename Mode, std::size_t N>
bool ParseMode(std::string_view text, const Names<Mode> (&names)[N], Mode& mode) {
    for (const auto& [name, value] : names) {
        if (name != text) continue;
        mode = value;
        return true;
    }
    return false;
}

template <typename Mode, std::size_t N>
std::vector<std::string_view> Words(const Names<Mode> (&names)[N]) {
    std::vector<std::string_view> words;
    for (const auto& name : names) words.push_back(name.first);
    return words;
}

// "ok, refuse or timeout"
std::string Choice(const std::vector<std::string_view>& words) {
    std::string text;
    for (std::size_t i = 0; i < words.size(); ++i) {
        // For three words, i = 1 adds ", " and i = 2, the last, adds " or ".
        if (i > 0) text += i + 1 == words.size() ? " or " : ", ";
        text += words[i];
    }
    return text;
}

bool ParseEeprom(std::string_view text, BoardSettings& spec) {
    EepromFaults faults;
    if (!ParseMode(text, kEepromNames, faults)) return false;
    spec.refuseEeprom = faults.refuse;
    spec.unreadableEeprom = faults.unreadable;
    return true;
}

// The number goes through a local, so a bad text leaves `ack` as it was. An empty optional is a
// valid result here, not a failure.
bool ParseAck(std::string_view text, std::optional<std::uint8_t>& ack) {
    if (text == kNoAck) {
        ack.reset();
        return true;
    }
    std::uint8_t value = 0;
    if (!ParseNumber(text, 0xFF, value)) return false;
    ack = value;
    return true;
}

constexpr std::string_view kPeerItem = "board=";
constexpr std::string_view kPeerExpected = "unix:PATH, tcp:HOST:PORT or exec:COMMAND";

// The reason for a bad address is not passed on; the message is built from the key's `expected`
// text.
bool ParsePeer(std::string_view text, BoardSettings& settings) {
    common::Result<PeerAddress> peer = ParsePeerAddress(text);
    if (!peer) return false;
    settings.peer = std::move(*peer);
    return true;
}

// `apply` is a plain function pointer, so its lambdas can capture nothing; ScriptedItem copies it
// to run the same parser again at each exchange.
struct Key {
    BoardSettingKey key;
    std::string expected;  // what a bad value is told it should be
    bool (*apply)(std::string_view, BoardSettings&);
};

// Every key of the settings text: the parser, and the checks that hold the
// completion and the manual pages to it, read this one table.
const std::vector<Key>& Keys() {
    // Built at the first call and kept to the end of the program, so the pointers FindKey returns
    // stay valid. The limit given to ParseNumber must agree with both the field's type and the
    // `expected` text.
    static const std::vector<Key> keys = {
        {{"id", {}}, "up to 6 characters or hex:0102..",
         [](std::string_view v, BoardSettings& s) { return ParseId(v, s.id); }},
        {{"a0", {}}, "0 to 255", [](std::string_view v, BoardSettings& s) { return ParseNumber(v, 0xFF, s.a0); }},
        {{"convert", {}}, "0 to 255",
         [](std::string_view v, BoardSettings& s) { return ParseNumber(v, 0xFF, s.convert); }},
        {{"ad", {}}, "0 to 65535", [](std::string_view v, BoardSettings& s) { return ParseNumber(v, 0xFFFF, s.ad); }},
        {{"temp", {}}, "0 to 65535 or 0x0000 to 0xFFFF",
         [](std::string_view v, BoardSettings& s) { return ParseNumber(v, 0xFFFF, s.temp); }},
        {{"ack", {kNoAck}}, "a byte or " + std::string(kNoAck),
         [](std::string_view v, BoardSettings& s) { return ParseAck(v, s.ack); }},
        {{"reply", Words(kReplyNames)}, Choice(Words(kReplyNames)),
         [](std::string_view v, BoardSettings& s) { return ParseMode(v, kReplyNames, s.reply); }},
        {{"extra", {}}, "0 to 255", [](std::string_view v, BoardSettings& s) { return ParseNumber(v, 0xFF, s.extra); }},
        {{"write", Words(kWriteNames)}, Choice(Words(kWriteNames)),
         [](std::string_view v, BoardSettings& s) { return ParseMode(v, kWriteNames, s.write); }},
        {{"delay", {}}, "0 to 60000 (milliseconds)",
         [](std::string_view v, BoardSettings& s) { return ParseNumber(v, kMaxDelayMs, s.delayMs); }},
        {{"reply-delay", {}}, "0 to 60000 (milliseconds)",
         [](std::string_view v, BoardSettings& s) { return ParseNumber(v, kMaxDelayMs, s.replyDelayMs); }},
        {{"eeprom", Words(kEepromNames), true, false}, Choice(Words(kEepromNames)), ParseEeprom},
        {{"seed", {}, true, false}, "0 to 4294967295",
         [](std::string_view v, BoardSettings& s) { return ParseNumber(v, 0xFFFFFFFFul, s.seed); }},
        {{"board", {}, true, false}, std::string(kPeerExpected), ParsePeer},
        {{"absent", {}, false, false}, "",
         [](std::string_view, BoardSettings& s) {
             s.absent = true;
             return true;
         }},
    };
    return keys;
}

const Key* FindKey(std::string_view name) {
    const auto& keys = Keys();
    const auto key = std::find_if(keys.begin(), keys.end(), [&](const Key& k) { return k.key.name == name; });
    return key != keys.end() ? &*key : nullptr;
}

// Decimal only, with no 0x form. Refusing 0 matters beyond the syntax: Holds and Overlap divide by
// `every`.
bool ParseCount(std::string_view text, unsigned long& value) {
    if (text.empty()) return false;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc{} && end == text.data() + text.size() && value >= 1;
}

// "@3", "@2-4", "%5" or "~0.1"; empty when `text` is none of them.
std::optional<ExchangeTerm> ParseTerm(std::string_view text) {
    // A mark with nothing after it is no term.
    if (text.size() < 2) return std::nullopt;
    const char mark = text[0];
    text.remove_prefix(1);
    ExchangeTerm term;
    if (mark == '%') {
        term.kind = ExchangeTerm::Kind::Every;
        if (!ParseCount(text, term.every)) return std::nullopt;
        return term;
    }
    if (mark == '~') {
        term.kind = ExchangeTerm::Kind::Random;
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), term.probability);
        const bool whole = ec == std::errc{} && end == text.data() + text.size();
        // Written as a negated test so that "nan", which from_chars accepts, is refused too: every
        // comparison with it is false.
        if (!whole || !(term.probability > 0 && term.probability <= 1)) return std::nullopt;
        return term;
    }
    if (mark != '@') return std::nullopt;
    const std::size_t dash = text.find('-');
    // Without a dash, substr takes the whole text. "@3" gives first and last 3, "@2-4" gives 2 and
    // 4, and "@4-2" is refused below.
    if (!ParseCount(text.substr(0, dash), term.first)) return std::nullopt;
    term.last = term.first;
    if (dash != std::string_view::npos && !ParseCount(text.substr(dash + 1), term.last)) return std::nullopt;
    if (term.last < term.first) return std::nullopt;
    return term;
}

// Whether some exchange can fall under both terms.
bool Overlap(const ExchangeTerm& a, const ExchangeTerm& b) {
    using Kind = ExchangeTerm::Kind;
    // A random term can hit any exchange, so it counts as overlapping whatever it is compared
    // with.
    if (a.kind == Kind::Random || b.kind == Kind::Random) return true;
    if (a.kind == Kind::Every && b.kind == Kind::Every) return true;  // both hold at a.every * b.every
    // Both ends are included: 2-4 and 4-6 overlap at 4, while 2-4 and 5-6 do not.
    if (a.kind == Kind::Range && b.kind == Kind::Range) return a.first <= b.last && b.first <= a.last;
    const ExchangeTerm& range = a.kind == Kind::Range ? a : b;
    const unsigned long every = a.kind == Kind::Every ? a.every : b.every;
    // Rounds `first` up to the next multiple of `every` and asks whether the range reaches it. For
    // 6-9 and every 5th, (6 + 4) / 5 * 5 is 10, past 9, so there is no overlap; 6-10 would have
    // one.
    return (range.first + every - 1) / every * every <= range.last;
}

constexpr std::string_view kTermMarks = "@%~";
constexpr std::string_view kTermsExpected = "after it @N, @N-M, %N (N from 1) or ~P (0 < P <= 1)";

// A value with a term at its end: the item holds for those exchanges only.
// An ID that ends in what reads as a term is given in hex:.
common::Status AddScripted(const Key& key, std::string_view item, std::string_view value, BoardSettings& settings) {
    // The caller has already found a mark in the value, so `mark` is a real position. The last one
    // counts: "A@B@3" splits into the value "A@B" and the term "@3".
    const std::size_t mark = value.find_last_of(kTermMarks);
    const std::optional<ExchangeTerm> term = ParseTerm(value.substr(mark));
    // When the end is no term, the mark may belong to the value itself, as in "id=A@B", which then
    // holds for every exchange.
    if (!term && key.apply(value, settings)) return common::Success();
    // A key without terms has already failed with its whole value in ApplyItem, so what is left is
    // to choose the message.
    if (!key.key.scripted) {
        if (!term) return common::Failure("expected " + key.expected);
        return common::Failure(std::string(key.key.name) + " holds for every exchange: no @, % or ~ term");
    }
    if (!term) return common::Failure("expected " + key.expected + ", and " + std::string(kTermsExpected));
    ScriptedItem scripted{std::string(item), std::string(key.key.name), std::string(value.substr(0, mark)), *term,
                          key.apply};
    // The trial on throwaway settings reports a bad value now; SettingsForExchange ignores what
    // `apply` returns.
    BoardSettings scratch;
    if (!key.apply(scripted.value, scratch)) return common::Failure("expected " + key.expected);
    // After this check no two scripted items of one key can hold for the same exchange, so their
    // order cannot decide a value. "ack=none@3,ack=1@2-4" is refused because both claim the 3rd.
    for (const ScriptedItem& earlier : settings.script) {
        if (earlier.key != scripted.key || !Overlap(earlier.term, scripted.term)) continue;
        return common::Failure("overlaps \"" + earlier.text + "\": an exchange takes one " + scripted.key);
    }
    settings.script.push_back(std::move(scripted));
    return common::Success();
}

// On failure, what is wrong with the item.
common::Status ApplyItem(std::string_view item, BoardSettings& settings) {
    // The first "=" splits the item, so later ones stay in the value, as a peer's command may
    // need. Without one, the whole item is the name.
    const std::size_t equals = item.find('=');
    const bool hasValue = equals != std::string_view::npos;
    const std::string_view name = item.substr(0, equals);
    const std::string_view value = hasValue ? item.substr(equals + 1) : std::string_view{};
    const Key* key = FindKey(name);
    if (key != nullptr && !key->key.takesValue) {
        if (hasValue) return common::Failure("takes no value");
        key->apply(value, settings);
        return common::Success();
    }
    // Tested before the unknown key, so an unknown word standing alone is told that it needs a
    // value.
    if (!hasValue) return common::Failure("needs a value (key=value)");
    if (key == nullptr) return common::Failure("unknown key");
    // A key with no terms may hold their marks in its value (a peer's path).
    if (!key->key.scripted && key->apply(value, settings)) return common::Success();
    // Keys without terms come here too once their plain value has failed, to get the message about
    // terms.
    if (value.find_first_of(kTermMarks) != std::string_view::npos) return AddScripted(*key, item, value, settings);
    if (key->apply(value, settings)) return common::Success();
    return common::Failure("expected " + key->expected);
}

// Even over [0, 1), the same for the same seed, item and exchange, whatever
// else the run draws.
double Draw(std::uint32_t seed, std::size_t item, unsigned long exchange) {
    // `item` is the index in the script, so putting another scripted item in front changes the
    // draws of those after it.
    std::uint64_t x = (std::uint64_t{seed} << 32) ^ (std::uint64_t{item} << 24) ^ exchange;
    x += 0x9E3779B97F4A7C15ull;  // splitmix64
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    x ^= x >> 31;
    // The top 53 bits fit a double exactly, and scaling by 2^-53 gives at most 1 - 2^-53. The
    // result stays below 1, so "~1" holds for every exchange.
    return static_cast<double>(x >> 11) * 0x1.0p-53;
}

// Exchanges count from 1, so "%5" first holds at the 5th. `every` must not be 0, which ParseCount
// ensures.
bool Holds(const ExchangeTerm& term, std::uint32_t seed, std::size_t item, unsigned long exchange) {
    switch (term.kind) {
    case ExchangeTerm::Kind::Range: return exchange >= term.first && exchange <= term.last;
    case ExchangeTerm::Kind::Every: return exchange % term.every == 0;
    case ExchangeTerm::Kind::Random: return Draw(seed, item, exchange) < term.probability;
    }
    return false;
}

}  // namespace

std::vector<BoardSettingKey> BoardSettingKeys() {
    std::vector<BoardSettingKey> keys;
    for (const Key& key : Keys()) keys.push_back(key.key);
    return keys;
}

// Plain items are applied from left to right, so of "ad=1,ad=2" the second stays. An error gives
// up the whole text, and the partly filled settings go with it.
common::Result<BoardSettings> ParseBoardSettings(std::string_view text) {
    BoardSettings settings;
    if (text.empty()) return settings;
    // A peer's address may hold commas (a command line): it is the whole text.
    if (text.substr(0, kPeerItem.size()) == kPeerItem) {
        const common::Status applied = ApplyItem(text, settings);
        if (!applied) return common::Failure("bad simulated board item \"" + std::string(text) + "\": " + applied.error());
        return settings;
    }
    std::size_t start = 0;
    // Going on while `start` equals the size catches a trailing comma: "ad=1," leaves an empty
    // item at position 5, which is an error. After a last item without a comma, `start` is size +
    // 1 and the loop ends.
    while (start <= text.size()) {
        const std::size_t comma = std::min(text.find(',', start), text.size());
        const std::string_view item = text.substr(start, comma - start);
        const common::Status applied = item.empty() ? common::Failure("empty item")
                                       : item.substr(0, kPeerItem.size()) == kPeerItem
                                           ? common::Failure("board=PEER comes alone, the whole text")
                                           : ApplyItem(item, settings);
        if (!applied) return common::Failure("bad simulated board item \"" + std::string(item) + "\": " + applied.error());
        start = comma + 1;
    }
    return settings;
}

// Scripted items go over the plain ones wherever they stand in the text: "ad=900@3,ad=100" gives
// 900 at the 3rd exchange and 100 at the others. Each call starts from the full settings, so
// nothing carries over from one exchange to the next.
BoardSettings SettingsForExchange(const BoardSettings& settings, unsigned long exchange) {
    BoardSettings result = settings;
    result.script.clear();
    for (std::size_t i = 0; i < settings.script.size(); ++i) {
        const ScriptedItem& item = settings.script[i];
        // The seed and the index come from the original settings, since the copy's script is
        // already cleared.
        if (Holds(item.term, settings.seed, i, exchange)) item.apply(item.value, result);
    }
    return result;
}

}  // namespace sim
