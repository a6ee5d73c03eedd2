#ifndef SANITIZERS_H
#define SANITIZERS_H

// AddressSanitizer reserves terabytes of address space up front: no limit
// on it can be set in a build with the sanitizers, for the test or for the
// programs it runs.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ADDRESS_SPACE_RESERVED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define ADDRESS_SPACE_RESERVED 1
#endif

#endif
