/*
 * Declares the handlers of the two internal cluster commands and their registration.
 */
#pragma once

namespace talvo {
class builtin_binder;
int clusterus();
int clustermatus();
void register_builtins_cluster(builtin_binder& b);
}  // namespace talvo
