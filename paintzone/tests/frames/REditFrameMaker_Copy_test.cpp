#include "paintzone/frames/REditFrameMaker.h"
