#include "EvalCommand.h"

#include <iostream>

int main(int argc, char** argv)
{
    return runEvalCommand(argc, argv, std::cout, std::cerr);
}
