#pragma once

// The JSON report as the tests read it: checked against its schema
// (docs/report.schema.json, by Debian's python3-jsonschema), and its cases
// as the tests look them up, each with its pair's learner, program,
// candidate file and candidate, and a pass with its verdict, which the
// report leaves out.

#include <map>
#include <nlohmann/json.hpp>
#include <string>

#include "shell.hpp"

namespace testing_support {

// What the schema finds wrong with the JSON report at `path`: its first
// few errors, each with where it is; "" where the report validates.
inline std::string schema_errors(const std::string& path) {
    const char* script =
        "import json, sys, jsonschema\n"
        "schema = json.load(open(sys.argv[1]))\n"
        "jsonschema.Draft202012Validator.check_schema(schema)\n"
        "errors = jsonschema.Draft202012Validator(schema).iter_errors(json.load(open(sys.argv[2])))\n"
        "for error, _ in zip(errors, range(3)):\n"
        "    print('/'.join(map(str, error.absolute_path)) + ': ' + error.message[:300])\n";
    ShellResult check =
        shell("/usr/bin/python3 -c " + quoted(script) + " " + quoted(REPORT_SCHEMA) + " " + quoted(path) + " 2>&1");
    return check.status == 0 ? check.output : "not checked: " + check.output;
}

inline nlohmann::json report_cases(const nlohmann::json& report) {
    std::map<nlohmann::json, const nlohmann::json*> pairs;
    for (const nlohmann::json& pair : report.at("pairs")) pairs[pair.at("pair")] = &pair;
    nlohmann::json cases = nlohmann::json::array();
    for (const nlohmann::json& c : report.at("cases")) {
        nlohmann::json& record = cases.emplace_back(c);
        const nlohmann::json& pair = *pairs.at(c.at("pair"));
        for (const char* key : {"learner", "program", "candidate_file", "candidate"}) record[key] = pair.at(key);
        if (!record.contains("verdict")) record["verdict"] = "pass";
    }
    return cases;
}

}  // namespace testing_support
