#pragma once

// The switches of a mutant schema (mutate.cpp writes the copies that use
// them). Each mutation point takes its original way unless the run chose
// one of its mutants, and marks itself reached, so that a mutant is only
// run on the inputs that reach it. While compiling, every point is the
// original.

#include <type_traits>

namespace mutant {

// Set by the driver in each run's process, before the program starts.
inline int chosen = 0;                    // 0: the original program
inline unsigned char* reached = nullptr;  // one byte per mutant id; may be null
inline int mutant_count = 0;

inline bool active(int id) {
    if (reached != nullptr && id < mutant_count) reached[id] = 1;
    return chosen == id;
}

template <int id>
struct Tag {};

// The left operand, held until the right one comes.
template <int id, typename L>
struct Left {
    L value;
};
// The right operand of an assignment, which groups right to left.
template <int id, typename R>
struct Right {
    R value;
};

#define MUTANT_BINARY(op, other)                                                                    \
    template <typename L, int id>                                                                   \
    constexpr Left<id, L> operator op(L left, Tag<id>) {                                            \
        return {left};                                                                              \
    }                                                                                               \
    template <int id, typename L, typename R>                                                       \
    constexpr auto operator op(Left<id, L> left, R right) {                                         \
        using Result = decltype(left.value op right);                                               \
        if constexpr (requires { Result(left.value other right); })                                 \
            if (!std::is_constant_evaluated() && active(id)) return Result(left.value other right); \
        return left.value op right;                                                                 \
    }
MUTANT_BINARY(+, -)
MUTANT_BINARY(-, +)
MUTANT_BINARY(*, /)
MUTANT_BINARY(/, *)
MUTANT_BINARY(%, /)
MUTANT_BINARY(<, <=)
MUTANT_BINARY(<=, <)
MUTANT_BINARY(>, >=)
MUTANT_BINARY(>=, >)
MUTANT_BINARY(==, !=)
MUTANT_BINARY(!=, ==)
#undef MUTANT_BINARY

#define MUTANT_ASSIGNMENT(op, other)                                                        \
    template <int id, typename R>                                                           \
    constexpr Right<id, R> operator op(Tag<id>, R right) {                                  \
        return {right};                                                                     \
    }                                                                                       \
    template <typename L, int id, typename R>                                               \
    constexpr L& operator op(L& left, Right<id, R> right) {                                 \
        if constexpr (requires { left other right.value; })                                 \
            if (!std::is_constant_evaluated() && active(id)) return left other right.value; \
        return left op right.value;                                                         \
    }
MUTANT_ASSIGNMENT(+=, -=)
MUTANT_ASSIGNMENT(-=, +=)
MUTANT_ASSIGNMENT(*=, /=)
MUTANT_ASSIGNMENT(/=, *=)
MUTANT_ASSIGNMENT(%=, /=)
#undef MUTANT_ASSIGNMENT

// ++x (by 1) or --x (by -1), the other one in the mutant.
template <int id, typename T>
constexpr T& step(T& x, int by) {
    if (!std::is_constant_evaluated() && active(id)) by = -by;
    return by > 0 ? ++x : --x;
}

// A literal and its changed values, the mutants first, first + 1, ...
template <int first, typename T, typename... Others>
constexpr T constant(T original, Others... others) {
    if (std::is_constant_evaluated()) return original;
    T result = original;
    int id = first;
    ((active(id++) ? void(result = static_cast<T>(others)) : void()), ...);
    return result;
}

}  // namespace mutant
