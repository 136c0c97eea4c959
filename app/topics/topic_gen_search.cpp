// The search for candidate chains and the choice of a varied set of them.

#include "app/topics/topic_gen_pass.h"

namespace zm::gen {

Candidates Gen::search() {
    return {};
}

std::vector<int> Gen::select(const Candidates&) {
    return {};
}

GeneticTreePtr Gen::build(int) {
    return {};
}

}  // namespace zm::gen
