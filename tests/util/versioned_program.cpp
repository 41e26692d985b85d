// A program that does nothing; its file carries the version vantrel_embed_version compiled into it.
int main() {
    return 0;
}
