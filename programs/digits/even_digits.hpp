#pragma once

// A four-digit number with every odd digit lowered to the even digit below it.

#include <cstdint>

#include "road.hpp"

namespace even_digits {

constexpr std::int32_t lowered(std::int32_t n) {
    std::int32_t answer = 0;
    for (std::int32_t place = 1; n != 0; n /= 10, place *= 10) {
        std::int32_t digit = n % 10;
        answer += (digit - digit % 2) * place;
    }
    return answer;
}

}  // namespace even_digits
