// The network keyword search. This build has no network client: the search
// answers as an unreachable network.
#pragma once

namespace talvo {

// Searches the network's keyword index for words; prints what it finds.
// Here: the standard message of 631 ("host not found") and 631.
int netsearch(const char* words);

}  // namespace talvo
