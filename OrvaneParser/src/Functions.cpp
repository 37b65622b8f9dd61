// The built-in mathematical functions. Each tests its arguments in a fixed
// order and raises at the current read position.
#include "ParserDetail.h"

#include <OrvaneParser/OrvaneParser.h>

#include <cmath>

using orvane::detail::IsWhole;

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
    const double dN = ffactor(n);
    const double dNMinusP = ffactor(n - p);
    const double dP = ffactor(p);
    return dN / (dP * dNMinusP);
}

double COrvaneParser::nAp(double n, double p)
{
    CheckCombinationArguments(n, p);
    const double dN = ffactor(n);
    const double dNMinusP = ffactor(n - p);
    return dN / dNMinusP;
}

double COrvaneParser::abs(double x) { return std::fabs(x); }
double COrvaneParser::cos(double x) { return std::cos(x); }
double COrvaneParser::sin(double x) { return std::sin(x); }
double COrvaneParser::tan(double x) { return std::tan(x); }
double COrvaneParser::cosh(double x) { return std::cosh(x); }
double COrvaneParser::sinh(double x) { return std::sinh(x); }
double COrvaneParser::tanh(double x) { return std::tanh(x); }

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

double COrvaneParser::deg(double x) { return x * 180 / m_dPi; }
double COrvaneParser::rad(double x) { return x * m_dPi * orvane::detail::kOneOver180; }
double COrvaneParser::exp(double x) { return std::exp(x); }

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
    return std::log(x) / std::log(n);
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
    const double t = 1 / n;
    return std::pow(x, t);
}

double COrvaneParser::sum(std::string, std::string, double, double)
{
    throw CFunctionNotSupportedException("sum", m_lIndex);
}

double COrvaneParser::product(std::string, std::string, double, double)
{
    throw CFunctionNotSupportedException("product", m_lIndex);
}
