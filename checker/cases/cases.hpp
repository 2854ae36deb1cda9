#pragma once

// The inputs a program is judged on: its documented example, a fixed table
// of boundary inputs for its input shape, the inputs its family turns on,
// and seeded generated ones. Each input is classed by whether its outcome
// is fixed or a choice this suite made where any choice is sound.

#include <cstdint>
#include <string>
#include <vector>

#include "catalog.hpp"

namespace check {

enum class CaseClass {
    specified,     // its output and significant statuses are fixed
    suite_choice,  // any outcome that ends is sound; the suite's is one of them
};

struct Case {
    std::string id;     // "example", "boundary-7", "family-3", "generated-12"
    std::string bytes;  // standard input, or ucenici.txt for a data-file program
    // What the case exercises, as its maker chose it: "the largest int",
    // "a negative count". Empty where nothing in particular is.
    std::string exercises = {};
    bool no_data_file = false;
    bool generated = false;
    CaseClass kind = CaseClass::specified;
    // A case of the suite's choice whose exit status is still fixed.
    bool status_fixed = false;
};

// What an input's outcome is for `program`: fixed, or left open (and then
// whether its status is fixed all the same).
struct Classification {
    CaseClass kind = CaseClass::specified;
    bool status_fixed = false;
};
Classification classify(const catalog::Program& program, const std::string& input, bool no_data_file);

// `input` with its class filled in.
Case classified(const catalog::Program& program, Case input);

// Whether the status of the path the reference took is one the program
// fixes: not for a not-significant one. `rejected`: the reference's output
// ends with the rejection marker.
bool status_significant(const catalog::Program& program, bool rejected);

// Numbers at the edges of the ranges the programs test, as text.
const std::vector<std::string>& boundary_numbers();

// Bounded integers from a fixed engine and a fixed reduction, so that a seed
// gives the same cases with every compiler and standard library.
class Random {
public:
    explicit Random(std::uint64_t seed);
    std::uint64_t next();
    long long between(long long low, long long high);  // both included
    bool one_in(long long n) { return between(1, n) == 1; }

private:
    std::uint64_t state_;
};

// A 64-bit FNV-1a hash: the same for a name everywhere.
std::uint64_t name_hash(std::string_view name);

// A way another language's number reader may take a number otherwise than
// the programs' reads: the number's ordinary text written so. Each form is a
// boundary case at every number its input kind holds (number_slots).
struct ReaderForm {
    std::string (*write)(const std::string& number);
    // What it exercises; "{read}" stands for the program's read, "a decimal read".
    const char* exercises;
    // For a prefixed read, where that read takes it otherwise.
    const char* exercises_prefixed = nullptr;
    // Nothing follows it, not even the line end.
    bool ends_input = false;
    std::string exercised(catalog::Read read) const;
};
const std::vector<ReaderForm>& reader_forms();

// A number of a program's input that the reader forms are written at: its
// ordinary text, what stands before and after it, and which number it is
// ("the count"; empty where the input holds one number).
struct NumberSlot {
    std::string before = {};
    std::string number;
    std::string after;
    std::string name = {};
};
std::vector<NumberSlot> number_slots(const catalog::Program& program);

// The input and what it exercises, with `form` written at `slot`.
struct FormedInput {
    std::string bytes;
    std::string exercises;
};
FormedInput formed_input(const catalog::Program& program, const NumberSlot& slot, const ReaderForm& form);

std::vector<Case> fixed_cases(const catalog::Program& program);
Case generated_case(const catalog::Program& program, std::uint64_t seed, int index);

// A program's cases in order: the fixed ones, held, then the generated ones,
// each made from the seed and its index when it is asked for, so that a run
// of thousands of cases a program holds only the few being judged.
class CaseList {
public:
    CaseList(const catalog::Program& program, std::uint64_t seed, int generated);
    // Only `given`: the one input a command line names.
    explicit CaseList(Case given);
    std::size_t size() const { return fixed_.size() + generated_; }
    bool empty() const { return size() == 0; }
    Case operator[](std::size_t index) const;

private:
    const catalog::Program* program_ = nullptr;
    std::uint64_t seed_ = 0;
    std::vector<Case> fixed_;
    std::size_t generated_ = 0;
};

std::vector<Case> all_cases(const catalog::Program& program, std::uint64_t seed, int generated);

// A seed for a run that is given none, from the system's entropy: no two runs
// are known to share their generated cases beforehand. 32 bits, so that it is
// short to read and to type, and exact in any reader of JSON.
std::uint64_t drawn_seed();

}  // namespace check
