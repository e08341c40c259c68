#include "FileSource.h"

std::vector<FileSource*> fileSources;
