// Names, assignment and function calls, and every function's value and
// argument tests in their order, with numbers and positions.
#include "EngineTestSupport.h"

#include <cstdlib>

namespace
{

using OrvaneTest::kE;
using OrvaneTest::kInf;
using OrvaneTest::kPi;
using OrvaneTest::SameDouble;

// Which NaN this is does not matter: SameDouble accepts any NaN where a NaN is expected.
const double kNaN = std::nan("");

// One row of a value table: the text given to the engine and the double it must return, compared
// by its bits. An expected -0.0 is therefore not met by 0.0.
struct SValueCase
{
    std::string strExpression;
    double dExpected;
};

// gtest finds this operator through the type's namespace and prints the expression when a row
// fails; without it the report would show the raw bytes of the struct.
std::ostream& operator<<(std::ostream& os, const SValueCase& c)
{
    return os << '"' << c.strExpression << '"';
}

// Holds no state. It exists so that the same test body can be instantiated with two tables, the
// ordinary values and the not-a-number arguments.
class FunctionValueTest : public ::testing::TestWithParam<SValueCase>
{
};

TEST_P(FunctionValueTest, BitExact)
{
    // A new engine for each row, so that no variable, answer or warning of one row can influence
    // another.
    COrvaneParser parser;
    // Declared outside the macro because ASSERT_NO_THROW runs its statement in a block of its own.
    // The assertion stops the row on an exception, so the value compared below is one the engine
    // returned.
    double value = 0;
    ASSERT_NO_THROW(value = parser.Evaluate(GetParam().strExpression));
    // Signed zeros are told apart here: "abs(-0)" must give 0.0, while "Asin(-0)" and "sqrt(-0)"
    // must keep the sign and give -0.0.
    EXPECT_TRUE(SameDouble(value, GetParam().dExpected));
    // Infinite and not-a-number results are held to this too: "exp(1000)" overflows to infinity
    // and "logn(1,1)" divides zero by zero, yet neither may leave a warning.
    EXPECT_FALSE(parser.HasWarning());
}

// Values whose last bits are fixed by the order of operations, or exact.
const SValueCase kFunctionValues[] = {
    {"pi", kPi},
    {"e", kE},
    {"abs(-2)", 2},
    {"abs(2)", 2},
    {"abs(-0)", 0.0},
    {"abs(-(10^400))", kInf},
    {"nCp(5,2)", 10},
    {"nAp(5,2)", 20},
    {"nCp(5,5)", 1},
    {"nCp(5,0)", 1},
    {"nAp(5,0)", 1},
    {"nAp(5,5)", 120},
    {"nCp(0,0)", 1},
    {"nCp(-0,0)", 1},
    {"deg(pi)", 180},
    {"rad(180)", kPi},
    {"rad(90)", 1.5707963267948966},
    {"rad(30)", 0.5235987755982988},
    {"deg(1)", 180 / kPi},
    {"Acos(-1)", kPi},
    {"Acos(1)", 0},
    {"Asin(1)", 1.5707963267948966},
    {"Asin(-0)", -0.0},
    {"Atan(1)", 0.7853981633974483},
    {"Atan(-1)", -0.7853981633974483},
    {"Atan(-0)", -0.0},
    {"cos(180\xB0)", -1},
    {"cos(0)", 1},
    {"sin(0)", 0},
    {"sin(-0)", -0.0},
    {"tan(0)", 0},
    {"cosh(0)", 1},
    {"sinh(0)", 0},
    {"tanh(0)", 0},
    {"sinh(1000)", kInf},
    {"cosh(-1000)", kInf},
    {"exp(0)", 1},
    {"exp(1000)", kInf},
    {"exp(-1000)", 0},
    {"ln(1)", 0},
    {"ln(0)", -kInf},
    {"log(0)", -kInf},
    {"log(-0)", -kInf},
    {"log(100)", 2},
    {"logn(8,2)", 3},
    {"logn(8,1)", kInf},
    {"logn(0,2)", -kInf},
    {"logn(1,1)", kNaN},
    {"sqrt(4)", 2},
    {"sqrt(-0)", -0.0},
    {"sqrt(0)", 0},
    {"sqrtn(16,4)", 2},
    {"sqrtn(16,2)", 4},
    {"sqrtn(16,1)", 16},
    {"sqrtn(0,3)", 0},
    {"sqrtn(10^400,2)", kInf},
};
// The tables have no literal for infinity, so 10^400, which lies above the largest double, stands
// in an argument where an infinite one is wanted. Rows are named by their index, so a row added in
// the middle renumbers the ones after it.
INSTANTIATE_TEST_SUITE_P(Functions, FunctionValueTest, ::testing::ValuesIn(kFunctionValues));

// A not-a-number argument passes every test of sign, zero and range, and
// fails every whole-number test.
const SValueCase kNaNPassesThrough[] = {
    {"Acos((-8)^0.5)", kNaN},   {"Asin((-8)^0.5)", kNaN}, {"Atan((-8)^0.5)", kNaN},
    {"ln((-8)^0.5)", kNaN},     {"log((-8)^0.5)", kNaN},  {"logn((-8)^0.5,2)", kNaN},
    {"logn(8,(-8)^0.5)", kNaN}, {"sqrt((-8)^0.5)", kNaN}, {"sqrtn((-8)^0.5,2)", kNaN},
    {"abs((-8)^0.5)", kNaN},    {"cos((-8)^0.5)", kNaN},  {"exp((-8)^0.5)", kNaN},
    {"deg((-8)^0.5)", kNaN},    {"rad((-8)^0.5)", kNaN},
};
// (-8)^0.5 is the way to write a not-a-number argument, as a negative base has no real square
// root. The two-argument functions logn and sqrtn appear with it as the first argument, and logn
// as the second as well; sqrtn's second is missing because it must be whole and is refused, in the
// error table.
INSTANTIATE_TEST_SUITE_P(NaN, FunctionValueTest, ::testing::ValuesIn(kNaNPassesThrough));

TEST(Functions, TanNearAHalfTurnIsFinite)
{
    // The double nearest to pi/2 lies about 6e-17 below the true value, so the tangent is near
    // 1.6e16 instead of infinite, and positive. A bound is tested and not the bits, since a tiny
    // difference in the argument moves the result a lot.
    COrvaneParser parser;
    const double value = parser.Evaluate("tan(pi/2)");
    EXPECT_TRUE(std::isfinite(value));
    EXPECT_GT(value, 1e15);
}

// Combinations and arrangements: the double nearest to the exact count, ties
// to even, infinity above the largest double. Each row holds the exact count
// in decimal; strtod's correctly rounded reading of it must be the row's
// double, so that a slip in the table cannot pass for the engine's.
struct SCountCase
{
    // Also the key by which the tie test finds a row again, so changing the text of one of those
    // rows means changing it there.
    const char* pszExpression;
    const char* pszExact; // nullptr: above the largest double
    // Written in hexadecimal so that the source fixes every bit: 0x1.56p+7 is 1.3359375 * 128 =
    // 171. For rows with no exact text it is infinity.
    double dExpected;
};

// Names the row in gtest's output by its expression; the long decimal count is left out.
std::ostream& operator<<(std::ostream& os, const SCountCase& c)
{
    return os << '"' << c.pszExpression << '"';
}

// Kept apart from FunctionValueTest because its rows carry a second, independent statement of the
// result that is checked first.
class ExactCountTest : public ::testing::TestWithParam<SCountCase>
{
};

TEST_P(ExactCountTest, NearestDouble)
{
    const SCountCase& c = GetParam();
    // Rows with an infinite result have no decimal text, and strtod must not be given a null
    // pointer.
    if (c.pszExact != nullptr)
    {
        // Fatal, so a row that contradicts itself stops here, and its message tells it from a
        // wrong answer of the engine. It relies on strtod rounding correctly even for texts of
        // some 300 digits.
        ASSERT_TRUE(SameDouble(std::strtod(c.pszExact, nullptr), c.dExpected)) << "the table's row itself";
    }
    COrvaneParser parser;
    double value = 0;
    ASSERT_NO_THROW(value = parser.Evaluate(c.pszExpression));
    // One unit in the last place is already a failure, so a result from a chain of rounded
    // multiplications would not do for the larger rows.
    EXPECT_TRUE(SameDouble(value, c.dExpected));
    EXPECT_FALSE(parser.HasWarning());
}

const SCountCase kCounts[] = {
    // Everyday counts.
    {"nCp(52,5)", "2598960", 0x1.3d41800000000p+21},
    {"nCp(49,6)", "13983816", 0x1.aac0900000000p+23},
    {"nCp(1000,2)", "499500", 0x1.e7cb000000000p+18},
    {"nCp(171,1)", "171", 0x1.5600000000000p+7},
    {"nAp(200,2)", "39800", 0x1.36f0000000000p+15},
    {"nCp(10^15,10)",
     "275573192239846505731922398828813932980597043099647266331369323192239784687775573192439285"
     "714285713962549603174603457499999999999900000000000000",
     0x1.6993540506dc4p+476},
    {"nCp(1000,500)",
     "270288240945436569515614693625975275496152008446548287007392875106625428705522193898612483"
     "924502370165362606085021546104802209750050679917549894219699518475423665484263751733356162"
     "464079737887344364574161119497604571044985756287880514600994219426752366915856603136862602"
     "484428109296905863799821216320",
     0x1.9d4965077dfecp+994},
    {"nCp(2000,1000)", nullptr, kInf},
    // p = 0 and p = n.
    {"nCp(0,0)", "1", 0x1.0000000000000p+0},
    {"nCp(7,0)", "1", 0x1.0000000000000p+0},
    {"nAp(7,0)", "1", 0x1.0000000000000p+0},
    {"nCp(7,7)", "1", 0x1.0000000000000p+0},
    {"nAp(7,7)", "5040", 0x1.3b00000000000p+12},
    {"nCp(10^300,0)", "1", 0x1.0000000000000p+0},
    {"nAp(10^300,0)", "1", 0x1.0000000000000p+0},
    {"nCp(10^300,10^300)", "1", 0x1.0000000000000p+0},
    // n = 170 and 171: 170! itself, correctly rounded (the factorial operator's product is not).
    {"nAp(170,170)",
     "725741561530799896739672821112926311471699168129645137654357779890056184340170615785235074"
     "924261745951149099123783852077666602256544275302532890077320751090240043028005829560396661"
     "259965825710439855829425756896631343961226257109494680671120556888045719334021266145280000"
     "0000000000000000000000000000000000000",
     0x1.4ab7864418639p+1019},
    {"nAp(170,169)",
     "725741561530799896739672821112926311471699168129645137654357779890056184340170615785235074"
     "924261745951149099123783852077666602256544275302532890077320751090240043028005829560396661"
     "259965825710439855829425756896631343961226257109494680671120556888045719334021266145280000"
     "0000000000000000000000000000000000000",
     0x1.4ab7864418639p+1019},
    {"nCp(170,85)", "91448418451315549893681152591738975450186892788720", 0x1.f49287415714ep+165},
    {"nCp(171,85)", "181833483199708825951389268525434474441650682172920", 0x1.f1a97d89e3f87p+166},
    {"nCp(171,170)", "171", 0x1.5600000000000p+7},
    {"nAp(171,167)",
     "517090862590694926427016885042959996923585657292372160578729918171665031342371563746979990"
     "883536493990193733125695994605337454107787796153054684180091035151796030657454153561782621"
     "147725650818688397278465851788849832572373708190514959978173396782732575025490152128512000"
     "00000000000000000000000000000000000000",
     0x1.268b7394a5b8bp+1022},
    {"nAp(171,168)", nullptr, kInf},
    {"nAp(171,171)", nullptr, kInf},
    // n = 10^15.
    {"nCp(10^15,2)", "499999999999999500000000000000", 0x1.93e5939a08ce3p+98},
    {"nCp(10^15,10^15-3)", "166666666666666166666666666667000000000000000", 0x1.de4f54059d0bap+146},
    {"nAp(10^15,20)",
     "999999999999810000000000016814999999999079450000000034916945999999026058100000020692933629"
     "999657747488100004465226757380953719352248090381922055502192496141244532462953636989943843"
     "739096637487441429736530118588615212654772610116075740491107390269658847151565146817638278"
     "354899591168000000000000000000",
     0x1.7e43c8800709ep+996},
    {"nAp(10^15,21)", nullptr, kInf},
    {"nCp(10^15,400)", nullptr, kInf},
    // the first n with an infinite count (1030), around it.
    {"nCp(1029,514)",
     "142982068649890408187856501708946414492523688245539947958032915466404092257754311668145358"
     "013801743919420329189264245951426484919524939028626144176498562835136312109604696782164330"
     "049719104866205700507349956012685273880851820225300107617483352072800755694184013832459568"
     "397308655630264694349713414866614528700",
     0x1.9739f88dc9682p+1023},
    {"nCp(1030,499)",
     "174021971210665651901203359598382026327118201486522557534010740413049649578372558951751312"
     "213777877660049261498389434050550479651016583188697669470345325084044366948445020038429741"
     "236969736972218636823684687024663153216028586848426212681086572160015261658855082108114342"
     "987947862652917316929589071908966560000",
     0x1.efa18ae9048e3p+1023},
    {"nCp(1030,500)", nullptr, kInf},
    {"nCp(1030,515)", nullptr, kInf},
    {"nCp(1030,530)", nullptr, kInf},
    {"nCp(1030,531)",
     "174021971210665651901203359598382026327118201486522557534010740413049649578372558951751312"
     "213777877660049261498389434050550479651016583188697669470345325084044366948445020038429741"
     "236969736972218636823684687024663153216028586848426212681086572160015261658855082108114342"
     "987947862652917316929589071908966560000",
     0x1.efa18ae9048e3p+1023},
    // exact ties, rounded to the even neighbour (up from an odd last bit, down from an even one).
    {"nCp(57,25)", "9929472283517787", 0x1.1a366b62211aep+53},
    {"nCp(64,27)", "846636978475316672", 0x1.77fb7b147766cp+59},
    {"nCp(60,25)", "51915437974328292", 0x1.70e1a1ada327cp+55},
    {"nCp(62,31)", "465428353255261088", 0x1.9d6227c40b30ep+58},
    {"nAp(23,19)", "1077167364120207360000", 0x1.d32599d4b8668p+69},
    {"nAp(24,19)", "5170403347776995328000", 0x1.1849c2b2d50a4p+72},
    // the same, with a product of the factors below 2^64.
    {"nAp(134217730,2)", "18014398912135170", 0x1.0000006000000p+54},
    {"nAp(134217731,2)", "18014399180570630", 0x1.000000a000002p+54},
    {"nCp(134217730,2)", "9007199456067585", 0x1.0000006000000p+53},
    {"nCp(134217731,2)", "9007199590285315", 0x1.000000a000002p+53},
    {"nCp(1048592,3)", "192161830556140080", 0x1.55591558d8012p+57},
    // one unit beyond a tie either way.
    {"nCp(188,12)", "2843706984608662783", 0x1.3bb7037cb72c2p+61},
    {"nCp(988,8)", "21887483449232070657", 0x1.2fbff63b72b82p+64},
    // n beyond 2^53 and 2^64, where n - 1 is no double.
    {"nCp(2^53+2,2^53)", "40564819207303354358693384683521", 0x1.0000000000002p+105},
    {"nCp(2^64,2)", "170141183460469231722463931679029329920", 0x1.0000000000000p+127},
    {"nCp(2^64,16)",
     "859203358866285765587347075455669687005986656983081274213396274211438107221205503628262747"
     "765976690159819780992701342334332938330824011325057588542248128585517386245883972305147510"
     "183015186034980395207325553014627159453779476461891171292619355246240276555405973323210655"
     "7126511452356838787383296",
     0x1.ae7f3e733b81fp+979},
    {"nCp(2^64,17)", nullptr, kInf},
    {"nAp(2^64,15)",
     "974531401139999902488245661863033758721826355332794444799029523246364761459005766548975880"
     "749837169501839511618573082660384718896094965424571446495416963383393819509533886940966049"
     "372850303917369019815975683180402888681198498677193711763298281576930889509951269385919106"
     "8755359116034048000",
     0x1.0000000000000p+960},
    {"nAp(2^70,14)",
     "102187023848177654348929707293190801732351616132800481776477836315180171147077808976918988"
     "891770084370516299915680048224930114322892489957039724801804598147986507285640283734357220"
     "266819444716423907535015079417330817561116558720547160537347683424581865070647342821464944"
     "70137671238965582312243200",
     0x1.0000000000000p+980},
    {"nCp(10^20,5)",
     "833333333333333333250000000000000000002916666666666666666625000000000000000000200000000000"
     "00000000",
     0x1.381c9c1afbf74p+325},
    {"nCp(10^100,3)",
     "166666666666666674618112221546625816535679919304450297854643778498661954071149472540912279"
     "713457921543584159238736838082120779288803148618212877510030009158250433809350267497796551"
     "209301021451627210580598774558156731787401476329780547028123513344024739773447069308630657"
     "593240366079205605669920047104",
     0x1.fdafb60009cd0p+993},
    {"nAp(10^154,2)",
     "100000000000000007389509137611645444708296833711858660068128906548887073921092010805365341"
     "566243402461288179095509721638670478716576291338135327285613346062747866891044391872949678"
     "257104458123306723985470034679109801870219533373941577670001280642386954677014602917136544"
     "871138499162842291785159029661936648192",
     0x1.1ccf385ebc8a0p+1023},
    {"nCp(10^154,2)",
     "500000000000000036947545688058227223541484168559293300340644532744435369605460054026826707"
     "831217012306440895477548608193352393582881456690676636428066730313739334455221959364748391"
     "285522290616533619927350173395549009351097666869707888350006403211934773385073014585682724"
     "35569249581421145892579514830968324096",
     0x1.1ccf385ebc8a0p+1022},
    {"nCp(10^155,2)", nullptr, kInf},
    {"nCp(10^308,1)",
     "100000000000000001097906362944045541740492309677311846336810682903157585404911491537163328"
     "978494688899061249669721172515611590283743140088328307009198146046031271664502933027185697"
     "489699588559043338384466165001178426897626212945177628091195786707458122783970171784415105"
     "291802893207873272974885715430223118336",
     0x1.1ccf385ebc8a0p+1023},
    {"nCp(10^308,2)", nullptr, kInf},
    {"nCp(10^308,10^308-1)", "1", 0x1.0000000000000p+0},
    {"nCp(10^308,170)", nullptr, kInf},

    // An infinite n is whole: one way to choose nothing, infinitely many otherwise.
    {"nCp(10^400,0)", "1", 0x1.0000000000000p+0},
    {"nAp(10^400,0)", "1", 0x1.0000000000000p+0},
    {"nCp(10^400,5)", nullptr, kInf},
    {"nAp(10^400,7)", nullptr, kInf},
    {"nCp(10^400,10^400)", nullptr, kInf},
    {"nAp(10^400,10^400)", nullptr, kInf},
};
// Some rows check each other: nCp(1030,499) and nCp(1030,531) are equal because 499 + 531 = 1030,
// and nAp(170,169) equals nAp(170,170) because the last factor is 1. The count is that of the
// double n, not of the decimal written: nCp(10^308,1) is 100000000000000001097..., the double
// nearest to 10^308. Rows such as nCp(10^300,10^300) could not finish with a loop over p factors.
INSTANTIATE_TEST_SUITE_P(Counts, ExactCountTest, ::testing::ValuesIn(kCounts));

// The rows above that stand for ties are ties: the exact count lies halfway
// between two doubles, and the one chosen has an even last bit.
TEST(ExactCounts, TheTieRowsAreTies)
{
    // Repeats the texts of six table rows. All six have an exact count, which the digit loop
    // needs, and their counts stay below 2^73, well within 128 bits.
    for (const char* pszExpression :
         {"nCp(57,25)", "nCp(64,27)", "nCp(60,25)", "nCp(62,31)", "nAp(23,19)", "nAp(24,19)"})
    {
        // Searched by comparing text; still null after the loop if the table's row was renamed or
        // removed, which the assertion reports before the pointer is used.
        const SCountCase* pRow = nullptr;
        for (const SCountCase& c : kCounts)
            if (std::string(c.pszExpression) == pszExpression)
                pRow = &c;
        ASSERT_NE(pRow, nullptr) << pszExpression;
        // A double could not hold these counts, being halfway between two of them, so the decimal
        // text is read into a 128-bit integer, digit by digit.
        unsigned __int128 exact = 0;
        for (const char* p = pRow->pszExact; *p != '\0'; ++p)
            exact = exact * 10 + static_cast<unsigned>(*p - '0');
        int iExponent = 0;
        // frexp gives a mantissa from 0.5 up to but not including 1. For nCp(57,25) the expected
        // double is 0x1.1a366b62211aep+53, so iExponent becomes 54.
        const double dMantissa =
            std::frexp(pRow->dExpected, &iExponent); // dExpected = dMantissa * 2^iExponent
        // Scaling by 2^53 makes the mantissa a whole number without rounding, since a double has
        // 53 significant bits. For nCp(57,25) it is 4964736141758894.
        const auto mantissa = static_cast<std::uint64_t>(std::ldexp(dMantissa, 53));
        // The exponent of one unit in the last place: 54 - 53 = 1 for nCp(57,25), so neighbouring
        // doubles are 2 apart there.
        const int iUlpExponent = iExponent - 53;
        // At 0 or below, half a unit would be no whole number and the shift by iUlpExponent - 1
        // would be negative, which is undefined.
        ASSERT_GT(iUlpExponent, 0) << pszExpression;
        // The expected double as an exact integer: 4964736141758894 shifted by 1 is
        // 9929472283517788 for nCp(57,25).
        const unsigned __int128 rounded = static_cast<unsigned __int128>(mantissa) << iUlpExponent;
        const unsigned __int128 halfUlp = static_cast<unsigned __int128>(1) << (iUlpExponent - 1);
        // The first half holds when the count was rounded up, the second when it was rounded down.
        // Adding on either side avoids a subtraction that would wrap in unsigned arithmetic. For
        // nCp(57,25), 9929472283517787 + 1 equals 9929472283517788, so it is a tie rounded up.
        EXPECT_TRUE(exact + halfUlp == rounded || rounded + halfUlp == exact) << pszExpression;
        // The last bit of the mantissa is the one that round-half-to-even looks at;
        // 4964736141758894 is even, while the neighbour below, 4964736141758893, is odd.
        EXPECT_EQ(mantissa % 2, 0u) << pszExpression;
    }
}

// One row of an error table. Number and position are compared separately, so a failure shows which
// of the two is off.
struct SErrorCase
{
    std::string strExpression;
    int iNumber;
    // A count of characters from the start of the text, taken after the token the engine had read
    // when it gave up. In "y+1" the '+' has been read before y is looked up, so it is 2, not 1.
    long lPos;
};

// Same purpose as the printers above: a failing row is named by its expression.
std::ostream& operator<<(std::ostream& os, const SErrorCase& c)
{
    return os << '"' << c.strExpression << '"';
}

// Shared by the argument table and the name table; the engine is made in the test body, not here.
class FunctionErrorTest : public ::testing::TestWithParam<SErrorCase>
{
};

TEST_P(FunctionErrorTest, NumberAndPosition)
{
    COrvaneParser parser;
    // Makes x a known variable, so that "x(2)" is an implicit multiplication (3002) while "y(2)"
    // stays an unknown function (3001). It is fatal, since those rows would mean something else
    // without x.
    ASSERT_EQ(parser.Evaluate("x=2"), 2); // a variable for the rows that need one
    // The macro first demands that something was thrown and then compares number and position. An
    // expression that returns a value is reported with that value.
    EXPECT_ORVANE_ERROR(parser, GetParam().strExpression, GetParam().iNumber, GetParam().lPos);
}

// Each function's tests in their order: where two tests fail, the earlier one
// is reported. The position is past the token that ended the last argument.
const SErrorCase kArgumentErrors[] = {
    // nCp and nAp: n < 0, p < 0, n not whole, p not whole, p > n.
    {"nCp(2,5)", 2004, 8},
    {"nCp(-1,2)", 2002, 9},
    {"nCp(5,-1)", 2003, 9},
    {"nCp(5.5,2)", 2008, 10},
    {"nCp(5,2.5)", 2008, 10},
    {"nCp(-1,-1)", 2002, 10},
    {"nCp(-1.5,9)", 2002, 11},
    {"nCp(1.5,-1)", 2003, 11},
    {"nCp(1.5,2.5)", 2008, 12},
    {"nCp(2,2.5)", 2008, 10},
    {"nCp(2.5,5)", 2008, 10},
    {"nCp((-8)^0.5,2)", 2008, 15},
    {"nCp(5,(-8)^0.5)", 2008, 15},
    {"nCp(3,10^400)", 2004, 13},
    {"nCp(-(10^400),1)", 2002, 16},
    {"nCp(10^400,-1)", 2003, 14},
    {"nCp(10^400,2.5)", 2008, 15},
    {"nCp(10^400,(-8)^0.5)", 2008, 20},
    {"nAp(2,5)", 2004, 8},
    {"nAp(-1,2)", 2002, 9},
    {"nAp(5,-1)", 2003, 9},
    {"nAp(5.5,2)", 2008, 10},
    {"nAp(5,1.5)", 2008, 10},
    {"nAp(-1,-1)", 2002, 10},
    {"nAp(1.5,-1)", 2003, 11},
    {"nAp(2,2.5)", 2008, 10},
    {"nAp((-8)^0.5,1)", 2008, 15},
    {"nAp(3,10^400)", 2004, 13},
    {"nAp(-(10^400),-1)", 2002, 17},
    // Acos, Asin, Atan: x < -1, x > 1.
    {"Acos(1.5)", 2006, 9},
    {"Acos(-1.5)", 2006, 10},
    {"Asin(-2)", 2006, 8},
    {"Asin(2)", 2006, 7},
    {"Atan(2)", 2006, 7},
    {"Atan(-2)", 2006, 8},
    {"Atan(10^400)", 2006, 12},
    // ln, log: x < 0.
    {"ln(-1)", 2007, 6},
    {"log(-1)", 2007, 7},
    {"ln(-(10^400))", 2007, 13},
    // logn: x < 0, n equal to 0, n < 0.
    {"logn(8,0)", 2001, 9},
    {"logn(8,-0)", 2001, 10},
    {"logn(-8,0)", 2007, 10},
    {"logn(8,-2)", 2007, 10},
    {"logn(-8,-2)", 2007, 11},
    // sqrt: x < 0.
    {"sqrt(-4)", 2007, 8},
    {"sqrt(-4", 2007, 7}, // the function runs before its ) is tested
    // sqrtn: x < 0, n <= 0, n not whole.
    {"sqrtn(-8,3)", 2007, 11},
    {"sqrtn(16,0)", 2007, 11},
    {"sqrtn(16,-2)", 2007, 12},
    {"sqrtn(16,2.5)", 2008, 13},
    {"sqrtn(-8,2.5)", 2007, 13},
    {"sqrtn(16,-2.5)", 2007, 14},
    {"sqrtn(16,(-8)^0.5)", 2008, 18},
    // sum and product: never supported, after all four parameters are evaluated.
    {"sum(1,2,3,4)", 9001, 12},
    {"product(1,2,3,4)", 9001, 16},
    {"sum(1,2,3,4,5)", 9001, 12},
    {"sum(1,2,3)", 4001, 10},
    {"product(1)", 4001, 10},
    {"sum(y,2,3,4)", 5003, 6},
    {"sum(1,2,3,1/0)", 2001, 14},
    {"product(1,2,3,4", 9001, 15},
};
// Rows that break two rules pin the order: "nCp(1.5,-1)" gives 2003 and not 2008, so the signs
// come before the whole-number tests, and "nCp(2,2.5)" gives 2008 and not 2004, so p > n comes
// last. For the position, "sum(1,2,3,4,5)" stops at 12, just past the comma after the fourth
// argument: the function is refused before a fifth is looked at.
INSTANTIATE_TEST_SUITE_P(Arguments, FunctionErrorTest, ::testing::ValuesIn(kArgumentErrors));

// The name branch: function names, variables, assignments, and the parameter lists.
const SErrorCase kNameErrors[] = {
    {"E", 5003, 1},
    {"y", 5003, 1},
    {"y+1", 5003, 2},
    {"Pi", 5003, 2},
    {"x=y+1", 5003, 4},
    {"pi=3", 5001, 3},
    {"e=1", 5001, 2},
    {"x=pi=3", 5001, 5},
    {"sin=2", 3003, 4},
    {"sin+1", 3003, 4},
    {"sin", 3003, 3},
    {"sin 0", 3003, 5},
    {"Ans", 3003, 3},
    {"2*abs", 3003, 5},
    {"Sin(0)", 3001, 4},
    {"foo(2)", 3001, 4},
    {"y(2)", 3001, 2},
    {"x(2)", 3002, 2},
    {"pi(2)", 3002, 3},
    {"e (2)", 3002, 3},
    {"sin(1,2)", 4002, 6},
    {"logn(8)", 4001, 7},
    {"logn(8,2,1)", 4002, 9},
    {"logn(8,0,1)", 2001, 9}, // the function's value comes before the count of parameters
    {"nCp(5 2)", 4001, 8},
    {"sin(0", 1003, 5},
    {"sin(0 1", 1003, 7},
    {"logn(8,2", 1003, 8},
    {"sin(0]", 1001, 6},
    {"sin()", 1004, 5},
    {"logn(2,)", 1004, 8},
    {"abs(,)", 1004, 5},
    {"1+x(", 3002, 4},
    {"(q=1)+q(2)", 3002, 8},
    // Names close to function names are none.
    {"sqr(4)", 3001, 4},
    {"sqrtnn(1)", 3001, 7},
    {"Abs(1)", 3001, 4},
    {"SUM(1,2,3,4)", 3001, 4},
    {"log10(2)", 3001, 6},
    {"products(1)", 3001, 9},
    {"productproduct(1)", 3001, 15},
    {"absx", 5003, 4},
    {"lo", 5003, 2},
    {"Ans=1", 3003, 4},
    {"sum", 3003, 3},
};
// What follows a name decides the error. A function name without '(' gives 3003, an unknown name
// with '(' 3001, a variable or constant with '(' 3002, and an unknown name on its own 5003. Names
// match in full and by case, so "Sin(0)" and "sqr(4)" are unknown functions. In "(q=1)+q(2)" q
// becomes a variable during the same evaluation, hence 3002 and not 3001.
INSTANTIATE_TEST_SUITE_P(Names, FunctionErrorTest, ::testing::ValuesIn(kNameErrors));

TEST(Names, MessagesCarryTheNameAsWritten)
{
    COrvaneParser parser;
    // Defined beforehand so that "x_1(2)" reports an implicit multiplication. The name also shows
    // that digits and underscores are carried into the message.
    parser.Evaluate("x_1=1");
    struct
    {
        const char* expression;
        const char* message;
    } cases[] = {
        {"Undefined_9+1", "Undefined variable 'Undefined_9'"},
        {"Sin(0)", "Unknown function called ('Sin')"},
        {"x_1(2)", "Implicit multiplication not supported ('x_1')"},
        {"Acos+1", "Illegal use of function name ('Acos')"},
        {"e=3", "Cannot assign a constant ('e')"},
        {"sum(1,2,3,4)", "Warning: Function not supported yet ('sum')"},
        {"product(1,2,3,4)", "Warning: Function not supported yet ('product')"},
        {"sin(1,2)", "Too many parameters. ')' expected"},
        {"logn(8)", "Too few parameters. ',' expected"},
        {"3=4", "Cannot assign a literal"},
    };
    // EXPECT and not ASSERT, so the remaining messages are still compared after a mismatch. If
    // nothing is thrown, the message stays empty and the row fails too. One engine serves all
    // rows, so it has to go on working after an error.
    for (const auto& c : cases)
        EXPECT_EQ(OrvaneTest::EvaluateFailure(parser, c.expression).strMessage, c.message) << c.expression;
}

TEST(Names, ErrorsAreTheirLeafClasses)
{
    COrvaneParser parser;
    // Without this variable "x(1)" would be an unknown function and not an implicit
    // multiplication.
    parser.Evaluate("x=1");
    // EXPECT_THROW accepts the named class or one derived from it, so an error thrown as its
    // family or as the root class fails here, although number and message could be the same.
    EXPECT_THROW(parser.Evaluate("nCp(-1,2)"), CNMustBePositiveException);
    EXPECT_THROW(parser.Evaluate("nCp(5,-1)"), CPMustBePositiveException);
    EXPECT_THROW(parser.Evaluate("nCp(2,5)"), CPMustBeSmallerThanNException);
    EXPECT_THROW(parser.Evaluate("Atan(2)"), CParameterOutOfRangeException);
    EXPECT_THROW(parser.Evaluate("logn(8,0)"), CDivisionByZeroException);
    EXPECT_THROW(parser.Evaluate("sum(1,2,3,4)"), CFunctionNotSupportedException);
    EXPECT_THROW(parser.Evaluate("Ans(5)"), CAnswerRequestedNotFoundException);
    EXPECT_THROW(parser.Evaluate("Ans(0)"), CDomParameterMustBePositiveException);
    // The argument is the computed value 1.5, so the whole-number test has to look at the result
    // of the sum and not at the way a number is written.
    EXPECT_THROW(parser.Evaluate("Ans(0.5+1)"), CDomParameterMustBeAnIntegerException);
    EXPECT_THROW(parser.Evaluate("foo(1)"), CUnknownFunctionCalledException);
    EXPECT_THROW(parser.Evaluate("x(1)"), CImplicitMultiplicationException);
    EXPECT_THROW(parser.Evaluate("sin"), CIllegalUseOfFonctionNameException);
    EXPECT_THROW(parser.Evaluate("logn(1)"), CTooFewParametersException);
    EXPECT_THROW(parser.Evaluate("sin(1,2)"), CTooManyParametersException);
    EXPECT_THROW(parser.Evaluate("pi=1"), CConstantAssignationException);
    EXPECT_THROW(parser.Evaluate("q"), CUndefinedVariableException);
}

// One row of the assignment table, run on an engine of its own.
struct SAssignmentCase
{
    const char* pszExpression;
    double dValue;
    // Leaves out pi and e, which the map holds from the start; the size check adds 2 for them.
    std::vector<std::pair<std::string, double>> variables; // what the map must hold afterwards
};

TEST(Assignment, ValuesAndVariables)
{
    const SAssignmentCase cases[] = {
        {"x=3", 3, {{"x", 3}}},
        {"x=3+4", 7, {{"x", 7}}},
        {"2*x=3", 6, {{"x", 3}}},
        {"x=y=2", 2, {{"x", 2}, {"y", 2}}},
        {"x=(y=3)*2", 6, {{"x", 6}, {"y", 3}}},
        {"sin(x=0)+x", 0, {{"x", 0}}},
        {"(a=1)+(b=2)+a*b", 5, {{"a", 1}, {"b", 2}}},
        {"_=1", 1, {{"_", 1}}},
        {"x=2x", 2, {{"x", 2}}},
        {"abs(x=-2)*x", -4, {{"x", -2}}},
        {"nCp(n=5,p=2)+n+p", 17, {{"n", 5}, {"p", 2}}},
        {"E=1", 1, {{"E", 1}}}, // not the constant: names are case-sensitive
        {"PI=1", 1, {{"PI", 1}}},
        {"x=-0", -0.0, {{"x", -0.0}}},
    };
    for (const SAssignmentCase& c : cases)
    {
        // A new engine for each row: the size check would count variables left by earlier rows,
        // and "x=y=2" would no longer show that both names are created.
        COrvaneParser parser;
        // The rows show how far an assignment reaches. To the left it takes just the name, so
        // "2*x=3" is 2*(x=3) = 6; to the right it takes the whole sum, so "x=3+4" stores 7. Its
        // value is usable at once: "nCp(n=5,p=2)+n+p" is 10 + 5 + 2 = 17.
        EXPECT_TRUE(SameDouble(parser.Evaluate(c.pszExpression), c.dValue)) << c.pszExpression;
        // Catches names created by accident: "x=y=2" must leave 4 entries, which are pi, e, x and
        // y.
        EXPECT_EQ(parser.GetVariables().size(), 2 + c.variables.size()) << c.pszExpression;
        for (const auto& [name, value] : c.variables)
        {
            // Fatal, because at() on a missing name would throw and end the test without saying
            // which expression failed.
            ASSERT_EQ(parser.GetVariables().count(name), 1u) << c.pszExpression << ": " << name;
            EXPECT_TRUE(SameDouble(parser.GetVariables().at(name), value)) << c.pszExpression << ": " << name;
        }
        // Checked after each row, since the constants live in the same map as the variables and an
        // assignment could reach them.
        EXPECT_TRUE(SameDouble(parser.GetVariables().at("pi"), kPi));
        EXPECT_TRUE(SameDouble(parser.GetVariables().at("e"), kE));
    }
}

TEST(Assignment, SumThenAssignmentAssignsTheLastName)
{
    COrvaneParser parser;
    parser.Evaluate("x=1");
    // Read as x + (y=3) = 1 + 3. The sum on the left is not an assignment target, and x keeps its
    // 1.
    EXPECT_EQ(parser.Evaluate("x+y=3"), 4);
    EXPECT_EQ(parser.GetVariables().at("x"), 1);
    EXPECT_EQ(parser.GetVariables().at("y"), 3);
}

TEST(Assignment, RightSideIsEvaluatedFirst)
{
    COrvaneParser parser;
    // x does not exist yet, so its use on the right fails. Position 4 is past the '+' that follows
    // the second x.
    const OrvaneTest::SFailure failure = OrvaneTest::EvaluateFailure(parser, "x=x+1");
    ASSERT_TRUE(failure.bThrown);
    EXPECT_EQ(failure.iNumber, 5003);
    EXPECT_EQ(failure.lPos, 4);
    EXPECT_EQ(failure.strMessage, "Undefined variable 'x'");
    // A failed assignment must not leave the name behind, not even with a zero value.
    EXPECT_EQ(parser.GetVariables().count("x"), 0u);

    parser.Evaluate("x=1");
    // Now that x exists the right side uses the old value and stores the result afterwards: 1 + 1
    // = 2, then 2*2 + 2 = 6.
    EXPECT_EQ(parser.Evaluate("x=x+1"), 2);
    EXPECT_EQ(parser.Evaluate("x=x*x+x"), 6);
    EXPECT_EQ(parser.GetVariables().at("x"), 6);
}

TEST(Assignment, ConstantsAreRefusedAndKept)
{
    COrvaneParser parser;
    // Position 3 is just past the '=', so the constant is refused before the right side is read.
    // "e=pi" below stops at 2 in the same way, though its right side would have a value.
    EXPECT_ORVANE_ERROR(parser, "pi=3", 5001, 3);
    EXPECT_ORVANE_ERROR(parser, "e=pi", 5001, 2);
    // The two refused assignments ran on this same engine, so the values must still be the first
    // ones, bit for bit.
    EXPECT_TRUE(SameDouble(parser.GetVariables().at("pi"), kPi));
    EXPECT_TRUE(SameDouble(parser.GetVariables().at("e"), kE));
    // A function name is never a variable.
    EXPECT_ORVANE_ERROR(parser, "sin=2", 3003, 4);
    // The name is turned down as a function (3003), not as a constant (5001), and no entry may
    // appear in the map.
    EXPECT_EQ(parser.GetVariables().count("sin"), 0u);
}

TEST(Calls, ParametersAreWholeSums)
{
    COrvaneParser parser;
    // The argument runs up to the comma or the closing parenthesis, with the usual precedence
    // inside: 1 - 6 = -5.
    EXPECT_TRUE(SameDouble(parser.Evaluate("abs(1-3*2)"), 5));
    // A blank after the comma is allowed and an argument may itself be a call: nCp(5,2) = 10.
    EXPECT_TRUE(SameDouble(parser.Evaluate("nCp(2+3, abs(-2))"), 10));
    EXPECT_TRUE(SameDouble(parser.Evaluate("logn(2^3, 1+1)"), 3));
    // The inner calls must not disturb the outer one's state: 1 - 3 = -2, and its absolute value
    // is 2.
    EXPECT_TRUE(SameDouble(parser.Evaluate("abs(abs(-1)-abs(-3))"), 2));
    // A call takes a postfix operator like a number does: 4! = 24.
    EXPECT_TRUE(SameDouble(parser.Evaluate("sqrt(16)!"), 24));
    EXPECT_TRUE(SameDouble(parser.Evaluate("-abs(-2)^2"), 4)); // (-abs(-2))^2
    // The number after the blank is passed over, neither multiplied nor refused, so the result is
    // that of the call alone.
    EXPECT_TRUE(SameDouble(parser.Evaluate("abs(-2) 5"), 2));
    // Blanks are allowed before the name, between the name and its parenthesis, and around the
    // argument.
    EXPECT_TRUE(SameDouble(parser.Evaluate(" abs ( -2 ) "), 2));
    // The two conversions must cancel without a rounding error here, as the comparison is bit for
    // bit.
    EXPECT_TRUE(SameDouble(parser.Evaluate("deg(rad(90))"), 90));
}

} // namespace
