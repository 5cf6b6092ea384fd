#include "results/redacted_uri.h"

#include <charconv>
#include <vector>

namespace results {
namespace {

constexpr std::string_view kHidden = "***";

// Where the authority's user part ends ('@'), if the URI has one: from the
// scheme's "//" to the last '@' before the path or query, so a password
// with an unescaped '@' or '/' is still taken whole; or later, where libpq
// ends it, at the first '@' before any '/', so one with a '?' is too.
std::size_t UserPartEnd(std::string_view uri, std::size_t start) {
    const std::size_t query = uri.find('?', start);
    std::size_t at = uri.substr(0, query).rfind('@');
    if (at < start) at = std::string_view::npos;
    const std::size_t libpq = uri.find_first_of("@/", start);
    if (libpq != std::string_view::npos && uri[libpq] == '@' && (at == std::string_view::npos || libpq > at)) at = libpq;
    return at;
}

std::size_t AuthorityStart(std::string_view uri) {
    const std::size_t scheme = uri.find("://");
    return scheme == std::string_view::npos ? 0 : scheme + 3;
}

// The query's parameters other than password= and sslpassword= (the
// client key's).
std::string QueryWithoutPassword(std::string_view query) {
    std::string kept;
    std::size_t start = 0;
    while (start <= query.size()) {
        const std::size_t end = std::min(query.find('&', start), query.size());
        const std::string_view parameter = query.substr(start, end - start);
        const bool secret = parameter.rfind("password=", 0) == 0 || parameter.rfind("sslpassword=", 0) == 0;
        if (!parameter.empty() && !secret) kept += (kept.empty() ? "" : "&") + std::string(parameter);
        start = end + 1;
    }
    return kept;
}

std::vector<std::string> Passwords(std::string_view uri) {
    std::vector<std::string> passwords;
    const std::size_t start = AuthorityStart(uri);
    const std::size_t at = UserPartEnd(uri, start);
    if (at != std::string_view::npos) {
        const std::size_t colon = uri.substr(0, at).find(':', start);
        if (colon != std::string_view::npos) passwords.emplace_back(uri.substr(colon + 1, at - colon - 1));
    }
    for (std::size_t found = uri.find("password="); found != std::string_view::npos;
         found = uri.find("password=", found + 1)) {
        const std::size_t begin = found + 9;
        passwords.emplace_back(uri.substr(begin, std::min(uri.find('&', begin), uri.size()) - begin));
    }
    return passwords;
}

std::string PercentDecoded(std::string_view text) {
    std::string decoded;
    for (std::size_t i = 0; i < text.size(); ++i) {
        unsigned byte = 0;
        const char* digits = text.data() + i + 1;
        if (text[i] == '%' && i + 2 < text.size() && std::from_chars(digits, digits + 2, byte, 16).ptr == digits + 2) {
            decoded.push_back(static_cast<char>(byte));
            i += 2;
        } else {
            decoded.push_back(text[i]);
        }
    }
    return decoded;
}

void ReplaceAll(std::string& text, const std::string& secret) {
    if (secret.empty()) return;
    for (std::size_t found = text.find(secret); found != std::string::npos; found = text.find(secret, found + kHidden.size()))
        text.replace(found, secret.size(), kHidden);
}

}  // namespace

std::size_t QueryStart(std::string_view uri) {
    const std::size_t start = AuthorityStart(uri);
    const std::size_t at = UserPartEnd(uri, start);
    return uri.find('?', at == std::string_view::npos ? start : at);
}

std::string RedactedUri(std::string_view uri) {
    const std::size_t start = AuthorityStart(uri);
    std::string redacted(uri);
    const std::size_t at = UserPartEnd(uri, start);
    if (at != std::string_view::npos) {
        const std::size_t colon = uri.substr(0, at).find(':', start);
        if (colon != std::string_view::npos) redacted = std::string(uri.substr(0, colon)) + std::string(uri.substr(at));
    }
    const std::size_t query = redacted.find('?');
    if (query == std::string::npos) return redacted;
    const std::string kept = QueryWithoutPassword(std::string_view(redacted).substr(query + 1));
    return redacted.substr(0, query) + (kept.empty() ? "" : "?" + kept);
}

std::string WithoutPassword(std::string text, std::string_view uri) {
    for (const std::string& password : Passwords(uri)) {
        ReplaceAll(text, password);
        ReplaceAll(text, PercentDecoded(password));
    }
    return text;
}

}  // namespace results
