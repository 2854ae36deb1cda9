/*
 * Turns run outcomes and run facts into JSON and back, and carries strings that are not UTF-8
 * through JSON as base64. Fields common to both directions are listed once in a template that
 * writer and reader visit, so their keys agree. The report writer calls keep_bytes() on a finished
 * value just before dumping it; merge calls restore_bytes() on a parsed one before it reads the
 * fields.
 */
#include "json_forms.hpp"

#include <algorithm>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string_view>

#include "escape.hpp"

namespace check {

namespace {

// Every field of an outcome with its key, for `visit(key, field)`.
template <class Side, class Visit>
void outcome_fields(Side& outcome, Visit visit) {
    visit("output", outcome.output);
    visit("error_output", outcome.error_output);
    visit("error_output_cut", outcome.error_output_cut);
    visit("status", outcome.exit_code);
    visit("signal_number", outcome.signal);
    visit("stop", outcome.stop);
    visit("waiting_for_input", outcome.waiting_for_input);
    visit("seconds", outcome.seconds);
    visit("cpu_seconds", outcome.cpu_seconds);
    visit("peak_memory_bytes", outcome.peak_memory_bytes);
}

// Every fact of a run with its key, for `visit(key, field)`; the options
// are the report's rerun options, written with the run's other words.
template <class Facts, class Visit>
void fact_fields(Facts& facts, Visit visit) {
    visit("suite_check_version", facts.version);
    visit("date", facts.date);
    visit("sandbox", facts.sandbox);
}

constexpr char base64_digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Three bytes make 24 bits and so four digits; a short last group is filled with zero bits and its
// spare digits become '='. The byte 0xFF gives the group 0xFF0000, digits 63 and 48, and so
// "/w==". Without the cast to unsigned char, a negative char would spread its sign over the group.
std::string base64(const std::string& bytes) {
    std::string text;
    for (std::size_t at = 0; at < bytes.size(); at += 3) {
        std::size_t count = std::min<std::size_t>(3, bytes.size() - at);
        unsigned long group = 0;
        for (std::size_t k = 0; k < 3; ++k)
            group = group << 8 | (k < count ? static_cast<unsigned char>(bytes[at + k]) : 0u);
        for (std::size_t k = 0; k < 4; ++k) text += k <= count ? base64_digits[group >> (18 - 6 * k) & 63] : '=';
    }
    return text;
}

// The bytes of base64 as base64() writes it, or nothing: every digit of
// the alphabet, the padding only at the end and the unused bits zero.
std::optional<std::string> from_base64(std::string_view text) {
    if (text.empty() || text.size() % 4 != 0) return std::nullopt;
    // For text of '=' alone the search gives npos, and the subtraction wraps round to the whole
    // size, at least 4, which the next line refuses.
    std::size_t padding = text.size() - 1 - text.find_last_not_of('=');
    if (padding > 2) return std::nullopt;
    std::string bytes;
    unsigned long group = 0;
    int bits = 0;
    for (char c : text.substr(0, text.size() - padding)) {
        // strchr() also finds the zero that ends the alphabet, which would pass as digit 64.
        const char* digit = c == '\0' ? nullptr : std::strchr(base64_digits, c);
        if (!digit) return std::nullopt;
        group = (group << 6 | static_cast<unsigned long>(digit - base64_digits)) & 0xffffff;
        if ((bits += 6) >= 8) bytes += static_cast<char>(group >> (bits -= 8) & 0xff);
    }
    // After "/w==" four bits are left, all zero; "/x==" would give the same byte 0xFF but leaves a
    // 1, so it is refused.
    if ((group & ((1ul << bits) - 1)) != 0) return std::nullopt;
    return bytes;
}

}  // namespace

void to_json(nlohmann::json& side, const Outcome& outcome) {
    side = nlohmann::json::object();
    outcome_fields(outcome, [&](const char* key, const auto& field) { side[key] = field; });
    // Not among outcome_fields(), so from_json() ignores it; merge's as_written() writes the
    // outcome again and so refuses a name that does not fit the number.
    side["signal"] = outcome.signal ? nlohmann::json(signal_name(outcome.signal)) : nlohmann::json(nullptr);
}

void from_json(const nlohmann::json& side, Outcome& outcome) {
    outcome_fields(outcome, [&](const char* key, auto& field) { side.at(key).get_to(field); });
}

void to_json(nlohmann::json& run, const RunFacts& facts) {
    run = nlohmann::json::object();
    fact_fields(facts, [&](const char* key, const auto& field) { run[key] = field; });
    run["shard"] = facts.shard.empty() ? nlohmann::json(nullptr) : nlohmann::json(facts.shard);
}

void from_json(const nlohmann::json& run, RunFacts& facts) {
    fact_fields(facts, [&](const char* key, auto& field) { run.at(key).get_to(field); });
    const nlohmann::json& shard = run.at("shard");
    facts.shard = shard.is_null() ? "" : shard.get<std::string>();
}

// Walks values only: an object's key that is not UTF-8 is left to the error handler of the dump.
void keep_bytes(nlohmann::json& document) {
    if (document.is_string() && !valid_utf8(document.get_ref<const std::string&>()))
        document = {{"base64", base64(document.get_ref<const std::string&>())}};
    else if (document.is_structured())
        for (nlohmann::json& part : document) keep_bytes(part);
}

void restore_bytes(nlohmann::json& document) {
    // An object with this one member is taken for bytes at any depth, so no other form in the
    // report may have this shape.
    if (document.is_object() && document.size() == 1 && document.contains("base64") && document["base64"].is_string()) {
        const std::string& text = document["base64"].get_ref<const std::string&>();
        std::optional<std::string> bytes = from_base64(text);
        if (!bytes) throw std::invalid_argument("\"base64\" is not as the JSON report writes it");
        // Bytes that are UTF-8 are written as a string.
        if (valid_utf8(*bytes))
            throw std::invalid_argument("\"base64\" holds UTF-8 text, which is written as a string");
        document = std::move(*bytes);
    } else if (document.is_structured())
        for (nlohmann::json& part : document) restore_bytes(part);
}

}  // namespace check
