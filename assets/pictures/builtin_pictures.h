// The program's built-in pictures, embedded as :/pictures/<Name>.png by linking torvelin_pictures.
#pragma once

#include <QString>

namespace torvelin {

// The resource path of the built-in picture called `name`, matched without regard to case as the
// program looks pictures up ("pngimage_crush" finds ":/pictures/PngImage_crush.png"); empty when
// there is no such picture.
QString BuiltInPicturePath(const QString& name);

}  // namespace torvelin
