#include <HubDesign/HubDesign.h>
