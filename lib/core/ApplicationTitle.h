#pragma once

#include <string>
#include <string_view>

// The title the error box carries: the executable's file name without its
// folder, cut at the first full stop, with a capital first letter and the rest
// in lower case ("SPORENI.EXE" and "sporeni" both give "Sporeni").
std::u16string ApplicationTitleFromExeName(std::u16string_view exePath);
