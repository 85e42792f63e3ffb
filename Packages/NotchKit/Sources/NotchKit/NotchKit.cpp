#include <NotchKit/NotchKit.h>
