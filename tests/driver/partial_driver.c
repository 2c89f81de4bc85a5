/* Exports tamrix_InitWithOptions alone: a library the binding must refuse. */
#include "tamrix/tamrix.h"

ViStatus TAMRIX_CALL tamrix_InitWithOptions(ViRsrc resourceName, ViBoolean idQuery, ViBoolean reset,
                                            ViConstString optionString, ViSession* vi) {
    (void)resourceName;
    (void)idQuery;
    (void)reset;
    (void)optionString;
    *vi = 1;
    return VI_SUCCESS;
}
