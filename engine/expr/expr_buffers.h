// The buffers that hold the compiled if- and weight-expression programs of
// the current command.
#pragma once

namespace talvo {

struct pgmbufdf {
    alignas(16) unsigned char pmem1[8192];
    alignas(16) unsigned char pmem2[8192];
    unsigned char* ifpgm = nullptr;  // the buffer of the if program, once start-up set it
    unsigned char* wepgm = nullptr;  // the buffer of the weight / "=exp" program
};
extern pgmbufdf pgmbuf;

}  // namespace talvo
