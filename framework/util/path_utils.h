// Path arithmetic on text: both '\' and '/' count as separators everywhere.
#pragma once

#include <string>

// The text before the last separator (with that separator when withSeparator is set); empty when
// the path holds no separator.
std::string DirectoryOf(const std::string& path, bool withSeparator);
// The path without one trailing separator.
std::string StripTrailingSeparator(const std::string& path);
// The path with a trailing separator ('\' when backslash is set, else '/'); an empty path stays
// empty and a path that already ends in a separator is unchanged.
std::string EnsureTrailingSeparator(const std::string& path, bool backslash);
// The path taken relative to baseDirectory: leading "." and ".." segments are resolved against the
// base, a path starting with a separator goes to the root of the base's drive, and a path with a
// drive ("c:...") stands as it is. Separators come out as '\' when either text holds one, else '/'.
std::string ResolvePath(const std::string& path, const std::string& baseDirectory);
