// The toolbar images, 18 by 18, and the program's icon, in XPM form: drawn for this program.
#pragma once

namespace vxstr {
// The first string gives width, height, number of colours and characters per pixel. Then comes a
// line for each colour, and then the rows. Here that makes 1 + 4 + 18 = 23 strings, and each row
// needs 18 characters. A colour that is added must be counted in the first string, or its line
// would be read as a row of pixels. The dot is transparent, so the toolbar shows through around
// the shield, whose lower rows narrow from 10 pixels to 2.
constexpr const char* security_image[] = {
    "18 18 4 1",          ". c None",           "b c #2f5fa8",        "k c #202020",
    "w c #ffffff",        "..................", "..................", "...kkkkkkkkkkkk...",
    "...bbbbbbbbbbbb...", "...bbbbbbbbbbbb...", "...bbbbbbbbbbbb...", "...bbbbbwwbbbbb...",
    "...bbbbwwwwbbbb...", "...bbbbbwwbbbbb...", "...bbbbbwwbbbbb...", "....bbbbwwbbbb....",
    ".....bbbwwbbb.....", "......bbbbbb......", ".......bbbb.......", "........bb........",
    "..................", "..................", "..................",
};
// Red is the fifth colour here, so the rows begin after six strings instead of five. It fills a
// square of two by two pixels that marks the first of three blue lines.
constexpr const char* naming_image[] = {
    "18 18 5 1",          ". c None",           "b c #2f5fa8",        "k c #202020",
    "r c #c03030",        "w c #ffffff",        "..................", "..................",
    "..................", "..kkkkkkkkkkkkkk..", "..kwwwwwwwwwwwwk..", "..kwrrwwwwwwwwwk..",
    "..kwrrbbbbbbbbwk..", "..kwwwwwwwwwwwwk..", "..kwwwwwwwwwwwwk..", "..kwbbbbbbbbbbwk..",
    "..kwwwwwwwwwwwwk..", "..kwwwwwwwwwwwwk..", "..kwbbbbbbbbbbwk..", "..kwwwwwwwwwwwwk..",
    "..kkkkkkkkkkkkkk..", "..................", "..................", "..................",
};
// Two black blocks joined by a red bar that is four pixels wide and two high. The blue ends lie
// one row apart, the left one in the upper row of the bar and the right one in the lower. White is
// not used and so not declared.
constexpr const char* connect_image[] = {
    "18 18 4 1",          ". c None",           "b c #2f5fa8",        "k c #202020",
    "r c #c03030",        "..................", "..................", "..................",
    "..................", "..................", "..................", "..................",
    ".kkkkkk....kkkkkk.", "bbkkkkkrrrrkkkkkk.", ".kkkkkkrrrrkkkkkbb", ".kkkkkk....kkkkkk.",
    "..................", "..................", "..................", "..................",
    "..................", "..................", "..................",
};
// A page with a black edge and four blue lines, one in every third row from the fifth to the
// fourteenth.
constexpr const char* report_image[] = {
    "18 18 4 1",          ". c None",           "b c #2f5fa8",        "k c #202020",
    "w c #ffffff",        "..................", "...kkkkkkkkkkkk...", "...kwwwwwwwwwwk...",
    "...kwwwwwwwwwwk...", "...kwbbbbbbbbwk...", "...kwwwwwwwwwwk...", "...kwwwwwwwwwwk...",
    "...kwbbbbbbbbwk...", "...kwwwwwwwwwwk...", "...kwwwwwwwwwwk...", "...kwbbbbbbbbwk...",
    "...kwwwwwwwwwwk...", "...kwwwwwwwwwwk...", "...kwbbbbbbbbwk...", "...kwwwwwwwwwwk...",
    "...kwwwwwwwwwwk...", "...kkkkkkkkkkkk...", "..................",
};
// The yellow pencil reaches past the page's right edge, where the pixels around it stay
// transparent. Black serves for the edge of the page as well as for the pencil's shaded side and
// its tip, so changing that colour changes both.
constexpr const char* editor_image[] = {
    "18 18 4 1",          ". c None",           "k c #202020",        "w c #ffffff",
    "y c #e0b020",        "..................", "..................", "..................",
    "..kkkkkkkkkk......", "..kwwwwwwwwk......", "..kwwwwwwwwk.y....", "..kwwwwwwwwkyy....",
    "..kwwwwwwwwyyk....", "..kwwwwwwwyyk.....", "..kwwwwwwyyk......", "..kwwwwwyykk......",
    "..kwwwwyykwk......", "..kwwwyykwwk......", "..kwwyykwwwk......", "..kwwykwwwwk......",
    "..kwkwwwwwwk......", "..kkkkkkkkkk......", "..................",
};
// Only three colours, since the disc has no black edge: 1 + 3 + 18 = 22 strings. The white
// question mark is one pixel thick, and the blue row above its dot keeps the two parts apart.
constexpr const char* help_image[] = {
    "18 18 3 1",          ". c None",           "b c #2f5fa8",        "w c #ffffff",
    "..................", "......bbbbbb......", "....bbbbbbbbbb....", "...bbbbbbbbbbbb...",
    "..bbbbbbbbbbbbbb..", "..bbbbbbwwwbbbbb..", ".bbbbbbwbbbwbbbbb.", ".bbbbbbbbbbwbbbbb.",
    ".bbbbbbbbbwbbbbbb.", ".bbbbbbbbwbbbbbbb.", ".bbbbbbbbbbbbbbbb.", ".bbbbbbbbwbbbbbbb.",
    "..bbbbbbbbbbbbbb..", "..bbbbbbbbbbbbbb..", "...bbbbbbbbbbbb...", "....bbbbbbbbbb....",
    "......bbbbbb......", "..................",
};
/// The program's own icon, 32 by 32, which its About box shows.
constexpr const char* program_icon[] = {
    "32 32 5 1",
    ". c None",
    "b c #2f5fa8",
    "k c #202020",
    "w c #ffffff",
    "y c #e0b020",
    "................................",
    "................................",
    "................................",
    "..kkkkkkkkkkkkkkkkkkkkkkkkkkkk..",
    "..kkkkkkkkkkkkkkkkkkkkkkkkkkkk..",
    "..kkwwwwwwwwwwwwwwwwwwwwwwwwkk..",
    "..kkwwwwwwwwwwwwwwwwwwwwwwwwkk..",
    "..kkwwbbbbbbbbbbbbbbbbbbbwwwkk..",
    "..kkwwbbbbbbbbbbbbbbbbbbbwwwkk..",
    "..kkwwwwwwwwwwwwwwwwwwwwwwwwkk..",
    "..kkwwbbbbbbbbbbbbbbbbbbbwwwkk..",
    "..kkwwbbbbbbbbbbbbbbbbbbbwwwkk..",
    "..kkwwwwwwwwwwwwwwwwwwwwyywwkk..",
    "..kkwwbbbbbbbbbbbwwwwwwyyywwkk..",
    "..kkwwbbbbbbbbbbbwwwwwyyywwwkk..",
    "..kkwwwwwwwwwwwwwyywwyyywwwwkk..",
    "..kkwwbbbbbbbbbwwyyyyyywwwwwkk..",
    "..kkwwbbbbbbbbbwwwyyyywwwwwwkk..",
    "..kkwwwwwwwwwwwwwwwyywwwwwwwkk..",
    "..kkwwwwwwwwwwwwwwwwwwwwwwwwkk..",
    "..kkwwwwwwwwwwwwwwwwwwwwwwwwkk..",
    "..kkkkkkkkkkkkkkkkkkkkkkkkkkkk..",
    "..kkkkkkkkkkkkkkkkkkkkkkkkkkkk..",
    ".............kkkkkk.............",
    ".............kkkkkk.............",
    ".............kkkkkk.............",
    "........kkkkkkkkkkkkkkkk........",
    "........kkkkkkkkkkkkkkkk........",
    "................................",
    "................................",
    "................................",
    "................................",
};
}  // namespace vxstr
