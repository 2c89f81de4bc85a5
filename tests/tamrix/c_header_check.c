/* The public header must stay plain C: this file is compiled as C. */
#include "tamrix/tamrix.h"

int tamrixCHeaderOpenCountClose(void) {
    char resource[] = "PXI4::12::INSTR";
    ViSession vi = VI_NULL;
    ViInt32 count = -1;
    if (tamrix_InitWithOptions(resource, VI_FALSE, VI_FALSE,
                               "Simulate=1,DriverSetup=Model:40-110-021;", &vi) != VI_SUCCESS) {
        return -1;
    }
    if (tamrix_GetAttributeViInt32(vi, VI_NULL, TAMRIX_ATTR_CHANNEL_COUNT, &count) != VI_SUCCESS) {
        count = -2;
    }
    tamrix_close(vi);
    return count;
}
