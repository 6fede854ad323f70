#include "vxsec/vxsec.h"

// The session layer neither encrypts nor checksums, and no authentication service is built, so
// the installed library lists none. A build for tests (VXSEC_FILLED) lists what a fuller
// installation would, so that the status reporter's pages can be tried on filled tables.

#ifdef VXSEC_FILLED
const vxsec_method _naectn[] = {{"MD5", 1}, {nullptr, 0}};
const vxsec_method _naeetn[] = {{"DES40", 2}, {"RC4_40", 1}, {"RC4_56", 8}, {nullptr, 0}};
const vxsec_authentication _nautab[] = {{"KERBEROS5", 1, "vxkrb5"},
                                        {"SECUREID", 2, "vxutil"},
                                        {"NTS", 3, "vxsess"},
                                        {"SECUREID", 4, "vxxport"},
                                        {nullptr, 0, nullptr}};
#else
const vxsec_method _naectn[] = {{nullptr, 0}};
const vxsec_method _naeetn[] = {{nullptr, 0}};
const vxsec_authentication _nautab[] = {{nullptr, 0, nullptr}};
#endif

const uint16_t _naectc = sizeof _naectn / sizeof _naectn[0] - 1;
const uint16_t _naeetc = sizeof _naeetn / sizeof _naeetn[0] - 1;
const uint16_t _nautabnum = sizeof _nautab / sizeof _nautab[0] - 1;
