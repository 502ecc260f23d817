// The pictures built into the program, as the core looks them up.
#pragma once

#include <QString>
#include <string>
#include <vector>

// Resource folder of the embedded pictures: :/pictures/<Name>.png.
inline const char* const kPictureFolder = ":/pictures";

// The names of the pictures really embedded (file names without ".png"), so that a picture
// missing from the build fails start-up like a missing resource.
std::vector<std::string> EmbeddedPictureNames();

// The URL a QML image shows for the resource the core names; empty for no picture.
QString PictureUrl(const std::string& name);
