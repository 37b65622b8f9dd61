// The built-in mathematical functions. Each tests its arguments in a fixed
// order and raises at the current read position.
#include "ParserDetail.h"

#include <OrvaneParser/OrvaneParser.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

using orvane::detail::IsWhole;

namespace
{

const double kInfinity = std::numeric_limits<double>::infinity();

// 2^64: below it a whole double converts to std::uint64_t exactly.
constexpr double kTwoTo64 = 18446744073709551616.0;

// A natural number of up to kLimbs 64-bit limbs, least significant first, on
// the stack. The callers stop multiplying as soon as a product is known to
// round to infinity, so that no product outgrows it.
class CNatural
{
public:
    static constexpr int kLimbs = 40;

    explicit CNatural(std::uint64_t u = 1) : m_nLimbs(u != 0 ? 1 : 0) { m_aLimbs[0] = u; }

    // A whole, finite, non-negative double, exactly.
    static CNatural FromWhole(double d)
    {
        const std::uint64_t bits = std::bit_cast<std::uint64_t>(d);
        const int iExponent = static_cast<int>(bits >> 52);
        if (iExponent == 0)
            return CNatural(0); // a whole subnormal is zero
        const std::uint64_t mantissa = (bits & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1} << 52);
        const int iShift = iExponent - 1075;
        if (iShift <= 0)
            return CNatural(mantissa >> -iShift); // whole, so nothing is lost
        CNatural r(0);
        const int iLimb = iShift / 64;
        const int iBit = iShift % 64;
        r.m_aLimbs[iLimb] = mantissa << iBit;
        r.m_nLimbs = iLimb + 1;
        if (iBit != 0 && (mantissa >> (64 - iBit)) != 0)
            r.m_aLimbs[r.m_nLimbs++] = mantissa >> (64 - iBit);
        return r;
    }

    int BitLength() const
    {
        return m_nLimbs == 0 ? 0 : 64 * (m_nLimbs - 1) + std::bit_width(m_aLimbs[m_nLimbs - 1]);
    }

    CNatural& operator+=(std::uint64_t u)
    {
        for (int i = 0; u != 0; ++i)
        {
            if (i == m_nLimbs)
            {
                m_aLimbs[m_nLimbs++] = u;
                break;
            }
            m_aLimbs[i] += u;
            u = m_aLimbs[i] < u ? 1 : 0;
        }
        return *this;
    }

    // The number is at least u.
    CNatural& operator-=(std::uint64_t u)
    {
        for (int i = 0; u != 0; ++i)
        {
            const std::uint64_t before = m_aLimbs[i];
            m_aLimbs[i] -= u;
            u = before < u ? 1 : 0;
        }
        Trim();
        return *this;
    }

    CNatural& operator*=(std::uint64_t u)
    {
        unsigned __int128 carry = 0;
        for (int i = 0; i < m_nLimbs; ++i)
        {
            carry += static_cast<unsigned __int128>(m_aLimbs[i]) * u;
            m_aLimbs[i] = static_cast<std::uint64_t>(carry);
            carry >>= 64;
        }
        if (carry != 0)
            m_aLimbs[m_nLimbs++] = static_cast<std::uint64_t>(carry);
        Trim();
        return *this;
    }

    CNatural& operator*=(const CNatural& other)
    {
        if (other.m_nLimbs <= 1)
            return *this *= other.m_nLimbs == 0 ? 0 : other.m_aLimbs[0];
        std::array<std::uint64_t, kLimbs> aProduct{};
        for (int i = 0; i < m_nLimbs; ++i)
        {
            unsigned __int128 carry = 0;
            for (int j = 0; j < other.m_nLimbs; ++j)
            {
                carry += static_cast<unsigned __int128>(m_aLimbs[i]) * other.m_aLimbs[j] + aProduct[i + j];
                aProduct[i + j] = static_cast<std::uint64_t>(carry);
                carry >>= 64;
            }
            aProduct[i + other.m_nLimbs] = static_cast<std::uint64_t>(carry);
        }
        m_nLimbs += other.m_nLimbs;
        m_aLimbs = aProduct;
        Trim();
        return *this;
    }

    // Divides by d, which divides the number.
    CNatural& DivideExactly(std::uint64_t d)
    {
        unsigned __int128 remainder = 0;
        for (int i = m_nLimbs - 1; i >= 0; --i)
        {
            remainder = (remainder << 64) | m_aLimbs[i];
            m_aLimbs[i] = static_cast<std::uint64_t>(remainder / d);
            remainder %= d;
        }
        Trim();
        return *this;
    }

    // The double nearest to the number, ties to even; infinity above the
    // largest double.
    double ToDouble() const
    {
        const int iLength = BitLength();
        if (iLength <= 53)
            return static_cast<double>(m_nLimbs == 0 ? 0 : m_aLimbs[0]);
        // The top 64 bits, and whether any bit below them is set.
        std::uint64_t top;
        bool bSticky = false;
        if (iLength <= 64)
        {
            top = m_aLimbs[0] << (64 - iLength);
        }
        else
        {
            const int iLow = iLength - 64;
            const int iLimb = iLow / 64;
            const int iBit = iLow % 64;
            top = m_aLimbs[iLimb] >> iBit;
            if (iBit != 0)
            {
                top |= m_aLimbs[iLimb + 1] << (64 - iBit);
                bSticky = (m_aLimbs[iLimb] & ((std::uint64_t{1} << iBit) - 1)) != 0;
            }
            for (int i = 0; i < iLimb && !bSticky; ++i)
                bSticky = m_aLimbs[i] != 0;
        }
        std::uint64_t mantissa = top >> 11;
        const bool bHalf = ((top >> 10) & 1) != 0;
        const bool bBeyondHalf = (top & 0x3FF) != 0 || bSticky;
        if (bHalf && (bBeyondHalf || (mantissa & 1) != 0))
            ++mantissa;
        int iExponent = iLength - 53;
        if (mantissa == std::uint64_t{1} << 53)
        {
            mantissa >>= 1;
            ++iExponent;
        }
        if (iExponent > 1024 - 53)
            return kInfinity;
        return std::ldexp(static_cast<double>(mantissa), iExponent);
    }

private:
    void Trim()
    {
        while (m_nLimbs > 0 && m_aLimbs[m_nLimbs - 1] == 0)
            --m_nLimbs;
    }

    std::array<std::uint64_t, kLimbs> m_aLimbs{};
    int m_nLimbs;
};

// A number of bits beyond which a product rounds to infinity.
constexpr int kBeyondDoubles = 1024;

// Multiplies factors into a product, several at a time while they fit in one
// limb; tells when the product has passed kBeyondDoubles bits.
class CProduct
{
public:
    // Returns false once the product, with this factor, exceeds the doubles.
    bool Multiply(std::uint64_t factor)
    {
        std::uint64_t combined;
        if (!__builtin_mul_overflow(m_pending, factor, &combined))
        {
            m_pending = combined;
            return true;
        }
        m_product *= m_pending;
        m_pending = factor;
        return m_product.BitLength() <= kBeyondDoubles;
    }

    CNatural& Result()
    {
        m_product *= m_pending;
        m_pending = 1;
        return m_product;
    }

private:
    CNatural m_product;
    std::uint64_t m_pending = 1;
};

// C(2k, k), the least C(n, k) for n >= 2k, exceeds the doubles from this k on.
constexpr unsigned kFirstInfiniteCombinationHalf = 515;

// Above this factorial every product of as many factors exceeds the doubles.
constexpr unsigned kLastFiniteFactorial = 170;

// The primes below kFirstInfiniteCombinationHalf.
constexpr auto kSmallPrimes = []
{
    std::array<unsigned, 97> aPrimes{};
    std::size_t nFound = 0;
    for (unsigned candidate = 2; nFound < aPrimes.size(); ++candidate)
    {
        bool bPrime = true;
        for (unsigned d = 2; d * d <= candidate && bPrime; ++d)
            bPrime = candidate % d != 0;
        if (bPrime)
            aPrimes[nFound++] = candidate;
    }
    return aPrimes;
}();
// 509 is the last of them; the next prime is 521.
static_assert(kSmallPrimes.back() == 509 && kFirstInfiniteCombinationHalf <= 521);

// C(m + k, k) for m + k below 2^64 and k below kFirstInfiniteCombinationHalf:
// the k factors m + 1 ... m + k, with every prime of k! divided out of them
// (each prime as often as k! holds it; the factors hold it at least as often),
// multiplied together.
double CombinationsOfOneLimb(std::uint64_t m, unsigned k)
{
    // While the factors' product fits in a limb, it divided by k! (nCp(7,3)
    // through a compiled expression, 66 -> 17 ns).
    std::uint64_t ullProduct = 1;
    std::uint64_t ullFactorial = 1;
    unsigned i = 1;
    while (i <= k && !__builtin_mul_overflow(ullProduct, m + i, &ullProduct))
        ullFactorial *= i++; // below the product
    if (i > k)
        return static_cast<double>(ullProduct / ullFactorial); // to the nearest, ties to even, as ToDouble
    std::array<std::uint64_t, kFirstInfiniteCombinationHalf> aFactors;
    for (unsigned i = 0; i < k; ++i)
        aFactors[i] = m + 1 + i;
    for (const unsigned prime : kSmallPrimes)
    {
        if (prime > k)
            break;
        unsigned nTimes = 0; // how often k! holds the prime
        for (unsigned power = prime; power <= k; power *= prime)
            nTimes += k / power;
        // The factors divisible by the prime come every prime-th, from the first.
        for (unsigned i = static_cast<unsigned>((prime - (m + 1) % prime) % prime); nTimes != 0 && i < k;
             i += prime)
        {
            while (nTimes != 0 && aFactors[i] % prime == 0)
            {
                aFactors[i] /= prime;
                --nTimes;
            }
        }
    }
    CProduct product;
    for (unsigned i = 0; i < k; ++i)
        if (!product.Multiply(aFactors[i]))
            return kInfinity;
    return product.Result().ToDouble();
}

// C(m + k, k) for any m, k at most 20 (k! below 2^64): the product of the
// factors m + 1 ... m + k, divided by k!.
double CombinationsOfManyLimbs(const CNatural& m, unsigned k)
{
    // The product divided by k! (below 2^64) exceeds the doubles once the
    // product has more than this many bits.
    constexpr int kBeyond = kBeyondDoubles + 64;
    CNatural product;
    std::uint64_t ullFactorial = 1; // k!
    CNatural factor = m;
    for (unsigned i = 1; i <= k; ++i)
    {
        factor += 1;
        product *= factor;
        if (product.BitLength() > kBeyond)
            return kInfinity;
        ullFactorial *= i;
    }
    return product.DivideExactly(ullFactorial).ToDouble();
}

// The number of combinations of p among n, n and p whole with 0 <= p <= n,
// rounded to the nearest double.
double ExactCombinations(double n, double p)
{
    if (std::isinf(n))
        return p == 0 ? 1 : kInfinity;
    // C(n, p) = C(n, n - p); the smaller of the two is the count of factors.
    // n - p is exact whenever it is below the bound (p is then more than
    // half of n), and never falls below it by rounding otherwise.
    const double dNMinusP = n - p;
    const double dK = p < dNMinusP ? p : dNMinusP;
    if (dK >= kFirstInfiniteCombinationHalf)
        return kInfinity;
    const unsigned k = static_cast<unsigned>(dK);
    if (k == 0)
        return 1;
    if (n < kTwoTo64)
        return CombinationsOfOneLimb(static_cast<std::uint64_t>(n) - k, k);
    // Above 2^64, C(n, k) exceeds the doubles from k = 17 on, and k! must fit in a limb.
    if (k > 20)
        return kInfinity;
    return CombinationsOfManyLimbs(CNatural::FromWhole(n) -= k, k);
}

// The number of arrangements of p among n, n and p whole with 0 <= p <= n,
// rounded to the nearest double: the product n (n - 1) ... (n - p + 1).
double ExactArrangements(double n, double p)
{
    if (p == 0)
        return 1;
    // The product is at least p!.
    if (std::isinf(n) || p > kLastFiniteFactorial)
        return kInfinity;
    const unsigned nFactors = static_cast<unsigned>(p);
    if (n < kTwoTo64)
    {
        const std::uint64_t top = static_cast<std::uint64_t>(n);
        // Most products fit in a limb, where CProduct's limbs are not needed
        // (nAp(7,3) through a compiled expression, 46 -> 12 ns).
        std::uint64_t ullSmall = 1;
        unsigned i = 0;
        while (i < nFactors && !__builtin_mul_overflow(ullSmall, top - i, &ullSmall))
            ++i;
        if (i == nFactors)
            return static_cast<double>(ullSmall);
        CProduct product;
        for (unsigned i = 0; i < nFactors; ++i)
            if (!product.Multiply(top - i))
                return kInfinity;
        return product.Result().ToDouble();
    }
    CNatural product;
    CNatural factor = CNatural::FromWhole(n);
    for (unsigned i = 0; i < nFactors; ++i)
    {
        product *= factor;
        if (product.BitLength() > kBeyondDoubles)
            return kInfinity;
        factor -= 1;
    }
    return product.ToDouble();
}

} // namespace

double orvane::detail::WholeCombinations(double n, double p)
{
    return IsWhole(n) && IsWhole(p) ? ExactCombinations(n, p) : std::numeric_limits<double>::quiet_NaN();
}

double orvane::detail::WholeArrangements(double n, double p)
{
    return IsWhole(n) && IsWhole(p) ? ExactArrangements(n, p) : std::numeric_limits<double>::quiet_NaN();
}

double orvane::detail::WholeRoot(double x, double n)
{
    if (!IsWhole(n))
        return std::numeric_limits<double>::quiet_NaN();
    const double t = 1 / n;
    return std::pow(x, t);
}

double orvane::detail::LogRatio(double x, double n)
{
    return std::log(x) / std::log(n);
}

void COrvaneParser::CheckCombinationArguments(double n, double p)
{
    if (n < 0)
        throw CNMustBePositiveException(m_lIndex);
    if (p < 0)
        throw CPMustBePositiveException(m_lIndex);
    if (!IsWhole(n) || !IsWhole(p))
        throw CMathParameterMustBeAnIntegerException(m_lIndex);
    if (p > n)
        throw CPMustBeSmallerThanNException(m_lIndex);
}

double COrvaneParser::nCp(double n, double p)
{
    CheckCombinationArguments(n, p);
    return ExactCombinations(n, p);
}

double COrvaneParser::nAp(double n, double p)
{
    CheckCombinationArguments(n, p);
    return ExactArrangements(n, p);
}

double COrvaneParser::abs(double x)
{
    return std::fabs(x);
}
double COrvaneParser::cos(double x)
{
    return std::cos(x);
}
double COrvaneParser::sin(double x)
{
    return std::sin(x);
}
double COrvaneParser::tan(double x)
{
    return std::tan(x);
}
double COrvaneParser::cosh(double x)
{
    return std::cosh(x);
}
double COrvaneParser::sinh(double x)
{
    return std::sinh(x);
}
double COrvaneParser::tanh(double x)
{
    return std::tanh(x);
}

void COrvaneParser::CheckUnitRange(double x)
{
    if (x < -1 || x > 1)
        throw CParameterOutOfRangeException(m_lIndex);
}

double COrvaneParser::Acos(double x)
{
    CheckUnitRange(x);
    return std::acos(x);
}

double COrvaneParser::Asin(double x)
{
    CheckUnitRange(x);
    return std::asin(x);
}

// Accepts the same range as Acos and Asin, so its values lie in [-pi/4, pi/4].
double COrvaneParser::Atan(double x)
{
    CheckUnitRange(x);
    return std::atan2(x, 1);
}

double COrvaneParser::deg(double x)
{
    return x * 180 / m_dPi;
}
double COrvaneParser::rad(double x)
{
    return x * m_dPi * orvane::detail::kOneOver180;
}
double COrvaneParser::exp(double x)
{
    return std::exp(x);
}

double COrvaneParser::ln(double x)
{
    if (x < 0)
        throw CMathParameterMustBePositiveException(m_lIndex);
    return std::log(x);
}

double COrvaneParser::log(double x)
{
    if (x < 0)
        throw CMathParameterMustBePositiveException(m_lIndex);
    return std::log10(x);
}

double COrvaneParser::logn(double x, double n)
{
    if (x < 0)
        throw CMathParameterMustBePositiveException(m_lIndex);
    if (n == 0)
        throw CDivisionByZeroException(m_lIndex);
    if (n < 0)
        throw CMathParameterMustBePositiveException(m_lIndex);
    return orvane::detail::LogRatio(x, n);
}

double COrvaneParser::sqrt(double x)
{
    if (x < 0)
        throw CMathParameterMustBePositiveException(m_lIndex);
    return std::sqrt(x);
}

double COrvaneParser::sqrtn(double x, double n)
{
    if (x < 0 || n <= 0)
        throw CMathParameterMustBePositiveException(m_lIndex);
    if (!IsWhole(n))
        throw CMathParameterMustBeAnIntegerException(m_lIndex);
    return orvane::detail::WholeRoot(x, n);
}

double COrvaneParser::sum(std::string, std::string, double, double)
{
    throw CFunctionNotSupportedException("sum", m_lIndex);
}

double COrvaneParser::product(std::string, std::string, double, double)
{
    throw CFunctionNotSupportedException("product", m_lIndex);
}
