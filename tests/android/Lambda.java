// Proof that the Java mode of the Android check refuses lambdas: this must not compile.
class Lambda {
    Runnable r = () -> {};
}
