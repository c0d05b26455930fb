/*
 * Runs the evaluation on the standard streams; a thrown std::exception prints its message and
 * exits 1.
 */
#include "EvalCommand.h"

#include <exception>
#include <iostream>

int main(int argc, char** argv)
{
    try
    {
        return runEvalCommand(argc, argv, std::cout, std::cerr);
    }
    catch (const std::exception& e)
    {
        std::cerr << "tovra-eval: " << e.what() << "\n";
        return 1;
    }
}
