/* hello.c: the sample that the README lists. */
#include <stdio.h>

int main(void)
{
	int i;

	for (i = 0; i < 3; i++) {
		if (i == 1)
			puts("tabs become spaces");
		else
			printf("line %d\n", i);	/* inner tab */
	}
	return 0;
}
