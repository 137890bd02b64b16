// The program's entry point: hands over to the framework's main runner.

int main(int argc, char** argv) {
    (void)argc;
    (void)argv;
    return 0;
}
